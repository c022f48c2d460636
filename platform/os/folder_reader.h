#pragma once

#include <dirent.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

namespace vdz {

// Reads a folder's entries as the kernel hands them out, one buffer at a time,
// and gives each buffer to a visitor. Made in two steps, so that a large
// folder can be read on another thread: the constructor finds and opens the
// folder and reads its first buffer; readAll() reads the rest. A folder that
// needs more than one buffer is read on the calling thread while the visitor
// runs beside it on a thread of its own.
class FolderReader {
public:
    struct Entry {
        std::string_view name;
        unsigned char type;  // the kernel's d_type
    };

    // One buffer of raw entries, walked in place.
    class Batch {
    public:
        class Iterator {
        public:
            Iterator(const char* at) : at_(at) {}
            Entry operator*() const
            {
                const auto* entry = reinterpret_cast<const dirent64*>(at_);
                // The kernel sizes a record to the header, the name, its zero
                // byte and at most seven more to align it, so the zero is
                // looked for in the last eight bytes only.
                const std::size_t room = entry->d_reclen - offsetof(dirent64, d_name);
                std::size_t length = room > 8 ? room - 8 : 0;
                while (entry->d_name[length] != 0)
                    ++length;
                return {std::string_view(entry->d_name, length), entry->d_type};
            }
            Iterator& operator++()
            {
                at_ += reinterpret_cast<const dirent64*>(at_)->d_reclen;
                return *this;
            }
            bool operator!=(const Iterator& other) const { return at_ != other.at_; }

        private:
            const char* at_;
        };

        Batch(const char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
        Iterator begin() const { return bytes_; }
        Iterator end() const { return bytes_ + size_; }
        std::size_t size() const { return size_; }
        // The entries it holds, counted record by record.
        std::size_t count() const
        {
            std::size_t entries = 0;
            for (Iterator at = begin(); at != end(); ++at)
                ++entries;
            return entries;
        }
        // At most what the names of that many entries take, a byte more each:
        // a record holds its header, its name and the name's zero byte.
        std::size_t mostNameBytes(std::size_t entries) const { return size_ - entries * offsetof(dirent64, d_name); }

    private:
        const char* bytes_;
        std::size_t size_;
    };

    class Visitor {
    public:
        virtual ~Visitor();
        // Every batch in the kernel's order, all on one thread.
        virtual void visit(const Batch& batch) = 0;
    };

    // The folder is found matching every part without regard to ASCII letter
    // case. An empty, missing or unreadable folder reads as empty.
    explicit FolderReader(const std::filesystem::path& directory);
    ~FolderReader();
    FolderReader(FolderReader&& other) noexcept;
    FolderReader& operator=(FolderReader&& other) noexcept;

    // The folder as it is spelt on disk; empty when it was not found.
    const std::filesystem::path& directory() const;
    // Why a named folder could not be opened (an errno value); 0 when it was.
    int error() const;
    // The whole folder came in the first buffer: readAll() reads no more and
    // starts no thread.
    bool small() const;
    // The folder's own size as the file system reports it (0 when unknown, and
    // for a small folder, which needs no room taken ahead): no more than its
    // names and a few bytes each take on the usual ones.
    std::size_t reportedSize() const;
    // Once; closes the folder at the end.
    void readAll(Visitor& visitor);

    // A regular file, or a link to one (asked of the system when the entry
    // does not tell). Only while readAll() runs.
    bool isRegularFile(const Entry& entry) const
    {
        if (entry.type == DT_REG)
            return true;
        return (entry.type == DT_LNK || entry.type == DT_UNKNOWN) && statIsRegular(entry.name);
    }

private:
    bool statIsRegular(std::string_view name) const;

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vdz
