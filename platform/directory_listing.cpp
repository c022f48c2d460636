#include "platform/directory_listing.h"

#include "platform/ascii.h"
#include "platform/path_resolver.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <cstdint>
#include <memory>
#include <numeric>

namespace vdz {

namespace {

bool endsWithIgnoringCase(std::string_view name, std::string_view suffix)
{
    return name.size() >= suffix.size() && ascii::iequals(name.substr(name.size() - suffix.size()), suffix);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A key whose byte order is the natural order ignoring case: letters folded,
// each run of digits written as a marker, its significant length and its digits.
std::string naturalKey(std::string_view name)
{
    std::string key;
    key.reserve(name.size() + 8);
    for (std::size_t i = 0; i < name.size();) {
        if (!isDigit(name[i])) {
            key.push_back(ascii::toUpper(name[i]));
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < name.size() && isDigit(name[end]))
            ++end;
        std::size_t first = i;
        while (first + 1 < end && name[first] == '0')
            ++first;
        const std::size_t length = end - first;
        key.push_back('0');
        // Names are short (a file name is at most 255 bytes), so two bytes hold any length.
        key.push_back(static_cast<char>((length >> 8) & 0xff));
        key.push_back(static_cast<char>(length & 0xff));
        key.append(name.substr(first, length));
        i = end;
    }
    return key;
}

}  // namespace

bool DirectoryListing::naturalLess(std::string_view a, std::string_view b)
{
    const std::string ka = naturalKey(a);
    const std::string kb = naturalKey(b);
    if (ka != kb)
        return ka < kb;
    return a < b;
}

namespace {

// The first 16 bytes of a name's natural key as two big-endian words, so most
// comparisons in the sort are two integer compares. `complete` when the key is
// no longer than that, so equal prefixes mean equal keys.
struct SortEntry {
    std::uint64_t high;
    std::uint64_t low;
    std::uint32_t index;
    bool complete;
};

SortEntry sortEntry(std::string_view name, std::uint32_t index)
{
    unsigned char prefix[16] = {};
    std::size_t length = 0;
    for (std::size_t i = 0; i < name.size();) {
        if (!isDigit(name[i])) {
            if (length < sizeof prefix)
                prefix[length] = static_cast<unsigned char>(ascii::toUpper(name[i]));
            ++length;
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < name.size() && isDigit(name[end]))
            ++end;
        std::size_t first = i;
        while (first + 1 < end && name[first] == '0')
            ++first;
        const std::size_t digits = end - first;
        const unsigned char run[3] = {'0', static_cast<unsigned char>((digits >> 8) & 0xff),
                                      static_cast<unsigned char>(digits & 0xff)};
        for (unsigned char c : run) {
            if (length < sizeof prefix)
                prefix[length] = c;
            ++length;
        }
        for (std::size_t d = first; d < end; ++d) {
            if (length < sizeof prefix)
                prefix[length] = static_cast<unsigned char>(name[d]);
            ++length;
        }
        i = end;
    }
    SortEntry entry{0, 0, index, length <= sizeof prefix};
    for (int b = 0; b < 8; ++b) {
        entry.high = (entry.high << 8) | prefix[b];
        entry.low = (entry.low << 8) | prefix[8 + b];
    }
    return entry;
}

}  // namespace

namespace {

// Reading-order names as views into the listing's arena.
class Names {
public:
    Names(const std::string& arena, const std::vector<std::uint32_t>& starts) : arena_(arena), starts_(starts) {}
    std::string_view operator[](std::uint32_t i) const
    {
        return std::string_view(arena_).substr(starts_[i], starts_[i + 1] - starts_[i]);
    }

private:
    const std::string& arena_;
    const std::vector<std::uint32_t>& starts_;
};

// Entries whose 16-byte prefixes are equal.
[[gnu::noinline]] bool lessTied(const Names& names, const SortEntry& a, const SortEntry& b)
{
    if (!(a.complete && b.complete)) {
        const std::string ka = naturalKey(names[a.index]);
        const std::string kb = naturalKey(names[b.index]);
        if (ka != kb)
            return ka < kb;
    }
    return names[a.index] < names[b.index];
}

inline bool lessEntry(const Names& names, const SortEntry& a, const SortEntry& b)
{
    if (a.high != b.high)
        return a.high < b.high;
    if (a.low != b.low)
        return a.low < b.low;
    return lessTied(names, a, b);
}

// Raw directory entries as the kernel hands them out, one buffer at a time.
struct Batch {
    static constexpr std::size_t kBytes = 64 * 1024;
    std::unique_ptr<char[]> bytes = std::make_unique_for_overwrite<char[]>(kBytes);
    std::size_t size = 0;
};

// Hands batches from the reading thread to the sorting one.
class BatchQueue {
public:
    void push(std::unique_ptr<Batch> batch)
    {
        {
            const std::lock_guard lock(mutex_);
            batches_.push_back(std::move(batch));
        }
        ready_.notify_one();
    }
    void finish()
    {
        {
            const std::lock_guard lock(mutex_);
            finished_ = true;
        }
        ready_.notify_one();
    }
    // A buffer to read into: one the sorter is done with, else a new one.
    std::unique_ptr<Batch> take()
    {
        {
            const std::lock_guard lock(mutex_);
            if (!spare_.empty()) {
                auto batch = std::move(spare_.back());
                spare_.pop_back();
                return batch;
            }
        }
        return std::make_unique<Batch>();
    }
    void recycle(std::unique_ptr<Batch> batch)
    {
        const std::lock_guard lock(mutex_);
        spare_.push_back(std::move(batch));
    }
    // Null once the reader has finished and everything was taken.
    std::unique_ptr<Batch> pop()
    {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return finished_ || !batches_.empty(); });
        if (batches_.empty())
            return nullptr;
        auto batch = std::move(batches_.front());
        batches_.pop_front();
        return batch;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::unique_ptr<Batch>> batches_;
    std::vector<std::unique_ptr<Batch>> spare_;
    bool finished_ = false;
};

}  // namespace

DirectoryListing DirectoryListing::scan(const std::filesystem::path& directory)
{
    DirectoryListing listing;
    if (directory.empty())
        return listing;
    const std::optional<std::filesystem::path> found = PathResolver::resolve(directory);
    if (!found)
        return listing;
    const int dirFd = ::open(found->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return listing;
    listing.directory_ = *found;

    // The kernel's reading dominates; filtering and sorting run beside it, each
    // batch sorted as it comes, the sorted runs merged at the end.
    const Names names(listing.names_, listing.starts_);
    const auto less = [&names](const SortEntry& a, const SortEntry& b) { return lessEntry(names, a, b); };
    std::vector<SortEntry> order;
    // Sorted runs as [begin, end) in order; neighbours of like size are merged
    // while the kernel still reads, so little merging is left for the end.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    auto mergeLastTwo = [&] {
        const auto top = runs.back();
        runs.pop_back();
        auto& below = runs.back();
        std::inplace_merge(order.begin() + static_cast<std::ptrdiff_t>(below.first),
                           order.begin() + static_cast<std::ptrdiff_t>(top.first),
                           order.begin() + static_cast<std::ptrdiff_t>(top.second), less);
        below.second = top.second;
    };
    auto process = [&](const Batch* batch) {
            const std::size_t runStart = order.size();
            for (std::size_t offset = 0; offset < batch->size;) {
                const auto* entry = reinterpret_cast<const dirent64*>(batch->bytes.get() + offset);
                offset += entry->d_reclen;
                const std::string_view name(entry->d_name);
                if (name.empty() || name.front() == '.')
                    continue;  // hidden, and "." / ".."
                const char last = static_cast<char>(name.back() | 0x20);
                if (last != 's' && last != 'p')
                    continue;  // neither "*.gcs" nor "*00.bmp": most names stop here
                const bool game = endsWithIgnoringCase(name, ".gcs");
                const bool picture = !game && endsWithIgnoringCase(name, "00.bmp");
                if (!game && !picture)
                    continue;
                bool regular = entry->d_type == DT_REG;
                if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                    struct stat st {};
                    regular = ::fstatat(dirFd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
                }
                if (!regular)
                    continue;
                if (game) {
                    order.push_back(sortEntry(name, static_cast<std::uint32_t>(listing.starts_.size() - 1)));
                    listing.names_.append(name);
                    listing.starts_.push_back(static_cast<std::uint32_t>(listing.names_.size()));
                } else {
                    std::string upper = ascii::toUpper(name);
                    auto [it, inserted] = listing.byUpperName_.try_emplace(upper, name);
                    // The exact spelling wins, then the first in byte order.
                    if (!inserted && it->second != upper && (name == upper || name < it->second))
                        it->second = std::string(name);
                }
            }
            if (order.size() == runStart)
                return;
            std::sort(order.begin() + static_cast<std::ptrdiff_t>(runStart), order.end(), less);
            runs.emplace_back(runStart, order.size());
            while (runs.size() > 1) {
                const auto& top = runs[runs.size() - 1];
                const auto& below = runs[runs.size() - 2];
                if (below.second - below.first > 2 * (top.second - top.first))
                    break;
                mergeLastTwo();
            }
    };
    auto read = [dirFd](Batch& batch) {
        const ssize_t got = ::getdents64(dirFd, batch.bytes.get(), Batch::kBytes);
        batch.size = got > 0 ? static_cast<std::size_t>(got) : 0;
        return batch.size > 0;
    };

    BatchQueue queue;
    auto first = queue.take();
    auto second = queue.take();
    if (read(*first) && read(*second)) {
        // A large folder: sort beside the reading.
        std::thread sorter([&] {
            while (std::unique_ptr<Batch> batch = queue.pop()) {
                process(batch.get());
                queue.recycle(std::move(batch));
            }
        });
        queue.push(std::move(first));
        queue.push(std::move(second));
        while (true) {
            auto batch = queue.take();
            if (!read(*batch))
                break;
            queue.push(std::move(batch));
        }
        queue.finish();
        sorter.join();
    } else if (first->size > 0) {
        // One buffer held it all: a thread would cost more than it saves.
        process(first.get());
    }
    ::close(dirFd);

    while (runs.size() > 1)
        mergeLastTwo();

    listing.order_.reserve(order.size());
    for (const SortEntry& entry : order)
        listing.order_.push_back(entry.index);
    return listing;
}

std::vector<std::string> DirectoryListing::games() const
{
    std::vector<std::string> all;
    all.reserve(gameCount());
    for (std::size_t i = 0; i < gameCount(); ++i)
        all.emplace_back(game(i));
    return all;
}

std::optional<std::string> DirectoryListing::find(std::string_view upperName) const
{
    const auto it = byUpperName_.find(std::string(upperName));
    if (it == byUpperName_.end())
        return std::nullopt;
    return it->second;
}

}  // namespace vdz
