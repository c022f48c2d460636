#pragma once

#include "options/options_format.h"
#include "options/options_record.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vdz {

class SaveSteps;

// The options file "options.arv": opened for reading and writing at any
// position, created empty when absent (never through a link, never writable
// by others), never truncated, its writes durable and
// made at its path even when the file was deleted or replaced while open.
// Closed on destruction. The bytes' layout is OptionsFormat's.
class OptionsFile {
public:
    static constexpr std::string_view kFileName = "options.arv";

    OptionsFile() = default;
    ~OptionsFile();
    OptionsFile(const OptionsFile&) = delete;
    OptionsFile& operator=(const OptionsFile&) = delete;
    OptionsFile(OptionsFile&& other) noexcept;
    OptionsFile& operator=(OptionsFile&& other) noexcept;

    // Where the options file of a program living in programDir is: an existing
    // entry whose name matches "options.arv" in any letter case, else that name.
    static std::filesystem::path locate(const std::filesystem::path& programDir);

    // Opens (creating when absent) the file. On failure returns false and
    // error() tells why; the object stays closed.
    bool open(const std::filesystem::path& file);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    const std::filesystem::path& path() const { return path_; }
    const std::string& error() const { return error_; }

    // Current length in bytes; -1 when closed or on error.
    std::int64_t length() const;

    // Writes the record as laid out, starting at offset 0; gap bytes and bytes
    // past the record keep what the file held. The new content goes to a
    // temporary file that replaces the old one, so a crash or a power loss
    // leaves the old file or the new one, whole (where the folder takes no new
    // file, the record is written in place instead). A link is saved through
    // only when it and its target are the user's, and the whole way to the
    // file is walked and judged again before each save. Refuses texts longer than
    // OptionsFormat::kMaxTextLength. On failure returns false, error() tells
    // why, and the file's earlier content is left as it was.
    bool write(const OptionsRecord& record);
    // The system calls write() is made of; tests make them fail.
    void setSaveSteps(std::shared_ptr<SaveSteps> steps);

    // OptionsFormat's reads over the file's bytes: the Options dialog's checked
    // read (error() says what is wrong), and the catalog window's two lenient reads.
    std::optional<OptionsRecord> readChecked();
    using PathRead = OptionsFormat::PathRead;
    PathRead readPath() const;
    std::string readSwitches(std::int64_t pathEnd) const;
    // Both lenient reads from one read of the file.
    struct PathAndSwitches {
        std::string path;
        std::string switches;
    };
    PathAndSwitches readPathAndSwitches() const;

private:
    // Reads up to count bytes at offset; fewer at the end of the file.
    std::vector<unsigned char> readAt(std::int64_t offset, std::size_t count) const;
    void restoreLength(std::int64_t oldLength);
    // As far as any record could reach.
    std::vector<unsigned char> readRecordBytes() const;
    bool followPath();
    bool writeInPlace(const std::vector<unsigned char>& prior, const std::vector<unsigned char>& bytes,
                      std::int64_t oldLength);

    int fd_ = -1;
    int folderFd_ = -1;      // the folder holding the file, as opening it checked it
    std::string name_;       // the file's name there (where a link led)
    int readOnlyError_ = 0;  // why the file could only be opened for reading
    std::filesystem::path path_;
    std::string error_;
    std::shared_ptr<SaveSteps> steps_;
};

}  // namespace vdz
