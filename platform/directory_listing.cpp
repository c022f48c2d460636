#include "platform/directory_listing.h"

#include "platform/ascii.h"
#include "platform/path_resolver.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>

namespace vdz {

namespace {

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

inline unsigned char upperByte(char c)
{
    return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
}

SortEntry sortEntry(std::string_view name, std::uint32_t index)
{
    // Built only as far as the prefix goes, and one byte beyond to know
    // whether the key is longer.
    constexpr std::size_t kPrefix = 16;
    unsigned char prefix[kPrefix] = {};
    std::size_t length = 0;
    auto put = [&](unsigned char c) {
        if (length < kPrefix)
            prefix[length] = c;
        ++length;
    };
    const char* p = name.data();
    const char* const end = p + name.size();
    while (p < end && length <= kPrefix) {
        if (!isDigit(*p)) {
            put(upperByte(*p++));
            continue;
        }
        const char* runEnd = p;
        while (runEnd < end && isDigit(*runEnd))
            ++runEnd;
        const char* first = p;
        while (first + 1 < runEnd && *first == '0')
            ++first;
        const auto digits = static_cast<std::size_t>(runEnd - first);
        put('0');
        put(static_cast<unsigned char>((digits >> 8) & 0xff));
        put(static_cast<unsigned char>(digits & 0xff));
        for (const char* d = first; d < runEnd && length <= kPrefix; ++d)
            put(static_cast<unsigned char>(*d));
        p = runEnd;
    }
    SortEntry entry{0, 0, index, p == end && length <= kPrefix};
    std::memcpy(&entry.high, prefix, 8);
    std::memcpy(&entry.low, prefix + 8, 8);
    entry.high = __builtin_bswap64(entry.high);
    entry.low = __builtin_bswap64(entry.low);
    return entry;
}

}  // namespace

namespace {

// Entries whose 16-byte prefixes are equal.
[[gnu::noinline]] bool lessTied(std::string_view a, std::string_view b, bool bothComplete)
{
    if (!bothComplete) {
        const std::string ka = naturalKey(a);
        const std::string kb = naturalKey(b);
        if (ka != kb)
            return ka < kb;
    }
    return a < b;
}

// Names by number, as views into the listing's arena.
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

inline bool lessEntry(const Names& names, const SortEntry& a, const SortEntry& b)
{
    if (a.high != b.high)
        return a.high < b.high;
    if (a.low != b.low)
        return a.low < b.low;
    return lessTied(names[a.index], names[b.index], a.complete && b.complete);
}

enum class Kind { Other, Game, Picture };

// What the name alone makes of an entry; the scan and the following agree on it.
inline Kind kindOf(std::string_view name)
{
    const std::size_t n = name.size();
    if (n == 0 || name.front() == '.')
        return Kind::Other;  // hidden, and "." / ".."
    // Letters compared with bit 5 set, which folds case for letters only.
    auto is = [&](std::size_t fromEnd, char lower) { return (name[n - fromEnd] | 0x20) == lower; };
    const char last = static_cast<char>(name.back() | 0x20);
    if (last == 's')
        return n >= 4 && name[n - 4] == '.' && is(3, 'g') && is(2, 'c') ? Kind::Game : Kind::Other;
    if (last == 'p')
        return n >= 6 && name[n - 6] == '0' && name[n - 5] == '0' && name[n - 4] == '.' && is(3, 'b') && is(2, 'm')
                   ? Kind::Picture
                   : Kind::Other;
    return Kind::Other;  // neither "*.gcs" nor "*00.bmp": most names stop here
}

// Takes a picture's spelling into the index: the exact (upper-case) spelling
// wins, then the first in byte order. True when find() now answers otherwise.
bool addPicture(std::unordered_map<std::string, std::string>& preferred,
                std::unordered_multimap<std::string, std::string>& others, std::string_view name)
{
    std::string upper = ascii::toUpper(name);
    auto [it, inserted] = preferred.try_emplace(upper, name);
    if (inserted || it->second == name)
        return inserted;
    const auto [first, last] = others.equal_range(upper);
    for (auto other = first; other != last; ++other) {
        if (other->second == name)
            return false;
    }
    if (it->second != upper && (name == upper || name < it->second)) {
        others.emplace(upper, std::move(it->second));
        it->second = std::string(name);
        return true;
    }
    others.emplace(std::move(upper), std::string(name));
    return false;
}

bool removePicture(std::unordered_map<std::string, std::string>& preferred,
                   std::unordered_multimap<std::string, std::string>& others, std::string_view name)
{
    const std::string upper = ascii::toUpper(name);
    const auto it = preferred.find(upper);
    if (it == preferred.end())
        return false;
    auto [first, last] = others.equal_range(upper);
    if (it->second != name) {
        for (auto other = first; other != last; ++other) {
            if (other->second == name) {
                others.erase(other);
                break;
            }
        }
        return false;
    }
    if (first == last) {
        preferred.erase(it);
        return true;
    }
    auto best = first;
    for (auto other = first; other != last; ++other) {
        if (best->second != upper && (other->second == upper || other->second < best->second))
            best = other;
    }
    it->second = std::move(best->second);
    others.erase(best);
    return true;
}

// Raw directory entries as the kernel hands them out, one buffer at a time.
struct Batch {
    static constexpr std::size_t kBytes = 64 * 1024;
    std::unique_ptr<char[]> bytes = std::make_unique_for_overwrite<char[]>(kBytes);
    std::size_t size = 0;
};

// Room left in a buffer for at least one more entry of the longest name: a
// buffer with less was filled, and the folder may go on.
constexpr std::size_t kLongestEntry = sizeof(dirent64);

bool readBatch(int dirFd, Batch& batch)
{
    const ssize_t got = ::getdents64(dirFd, batch.bytes.get(), Batch::kBytes);
    batch.size = got > 0 ? static_cast<std::size_t>(got) : 0;
    return batch.size > 0;
}

// Hands batches from the reading thread to the sorting one.
class BatchQueue {
public:
    void push(std::unique_ptr<Batch> batch)
    {
        {
            const std::lock_guard lock(mutex_);
            batches_.push_back(std::move(batch));
        }
        ++signals_;
        ready_.notify_one();
    }
    void finish()
    {
        {
            const std::lock_guard lock(mutex_);
            finished_ = true;
        }
        ++signals_;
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
        // The next batch is due within a read; waiting awake for it spares the
        // thread the system's slow wake-up (a millisecond and more on some machines).
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
        for (int spins = 0; signals_ == taken_; ++spins) {
            if (spins % 64 == 0 && std::chrono::steady_clock::now() > until)
                break;
            std::this_thread::yield();
        }
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return finished_ || !batches_.empty(); });
        if (batches_.empty())
            return nullptr;
        auto batch = std::move(batches_.front());
        batches_.pop_front();
        ++taken_;
        return batch;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::unique_ptr<Batch>> batches_;
    std::vector<std::unique_ptr<Batch>> spare_;
    bool finished_ = false;
    std::atomic<unsigned> signals_ = 0;  // pushes and the finish
    unsigned taken_ = 0;                 // the sorter's own count
};

}  // namespace

struct DirectoryListing::Scan::State {
    DirectoryListing listing;
    int dirFd = -1;
    std::unique_ptr<Batch> first;
    std::unique_ptr<Batch> second;
    bool small = true;

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State()
    {
        if (dirFd >= 0)
            ::close(dirFd);
    }
};

DirectoryListing::Scan::Scan(const std::filesystem::path& directory, std::string_view lookFor)
    : state_(std::make_unique<State>())
{
    State& s = *state_;
    s.listing.lookFor_ = std::string(lookFor);
    if (directory.empty())
        return;
    const std::optional<std::filesystem::path> found = PathResolver::resolve(directory);
    if (!found) {
        s.listing.readError_ = ENOENT;
        return;
    }
    s.dirFd = ::open(found->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (s.dirFd < 0) {
        s.listing.readError_ = errno;
        return;
    }
    s.listing.directory_ = *found;
    s.first = std::make_unique<Batch>();
    if (!readBatch(s.dirFd, *s.first))
        return;
    if (Batch::kBytes - s.first->size < kLongestEntry) {
        s.small = false;  // a full buffer: the rest is read where finish() runs
        return;
    }
    // Room was left, so the folder has most likely ended; the kernel says so
    // for certain with an empty read.
    s.second = std::make_unique<Batch>();
    s.small = !readBatch(s.dirFd, *s.second);
}

DirectoryListing::Scan::~Scan() = default;
DirectoryListing::Scan::Scan(Scan&& other) noexcept = default;
DirectoryListing::Scan& DirectoryListing::Scan::operator=(Scan&& other) noexcept = default;

bool DirectoryListing::Scan::small() const
{
    return !state_ || state_->small;
}

DirectoryListing DirectoryListing::Scan::finish()
{
    if (!state_)
        return {};
    State& s = *state_;
    DirectoryListing& listing = s.listing;
    if (s.dirFd < 0 || !s.first || s.first->size == 0)
        return std::move(listing);
    const int dirFd = s.dirFd;

    // The kernel's reading dominates; filtering and sorting run beside it, each
    // batch sorted as it comes, the sorted runs merged at the end.
    const Names names(listing.names_, listing.starts_);
    const auto less = [&names](const SortEntry& a, const SortEntry& b) { return lessEntry(names, a, b); };
    std::vector<SortEntry> order;
    // Sorted runs as [begin, end) in order; neighbours of like size are merged
    // while the kernel still reads, so little merging is left for the end.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    // The left run moves aside into one buffer kept for every merge, and the
    // two merge back in place: no fresh memory for each merge to fault in.
    std::vector<SortEntry> aside;
    auto mergeLastTwo = [&] {
        const auto top = runs.back();
        runs.pop_back();
        auto& below = runs.back();
        const auto first = order.begin() + static_cast<std::ptrdiff_t>(below.first);
        const auto middle = order.begin() + static_cast<std::ptrdiff_t>(top.first);
        const auto last = order.begin() + static_cast<std::ptrdiff_t>(top.second);
        aside.assign(first, middle);
        // The output never passes the right run's next entry, so both share one array.
        auto out = first;
        auto left = aside.begin();
        auto right = middle;
        while (left != aside.end() && right != last)
            *out++ = less(*right, *left) ? *right++ : *left++;
        std::copy(left, aside.end(), out);
        below.second = top.second;
    };
    const std::string_view lookFor = listing.lookFor_;
    auto process = [&](const Batch* batch) {
        const std::size_t runStart = order.size();
        // Room for every entry the batch could hold, growing by doubling.
        const std::size_t most = order.size() + batch->size / offsetof(dirent64, d_name);
        if (order.capacity() < most) {
            order.reserve(std::max(most, 2 * order.capacity()));
            listing.starts_.reserve(order.capacity() + 1);
        }
        if (listing.names_.capacity() < listing.names_.size() + batch->size)
            listing.names_.reserve(std::max(listing.names_.size() + batch->size, 2 * listing.names_.capacity()));
        for (std::size_t offset = 0; offset < batch->size;) {
            const auto* entry = reinterpret_cast<const dirent64*>(batch->bytes.get() + offset);
            offset += entry->d_reclen;
            const std::string_view name(entry->d_name);
            if (!lookFor.empty() && name.size() == lookFor.size() && ascii::iequals(name, lookFor))
                listing.lookedFor_.emplace_back(name);
            const Kind kind = kindOf(name);
            if (kind == Kind::Other)
                continue;
            bool regular = entry->d_type == DT_REG;
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                struct stat st {};
                regular = ::fstatat(dirFd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
            }
            if (!regular)
                continue;
            if (kind == Kind::Game)
                order.push_back(sortEntry(name, listing.store(name)));
            else
                addPicture(listing.byUpperName_, listing.otherSpellings_, name);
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

    if (s.small) {
        // One buffer held it all: a thread would cost more than it saves.
        process(s.first.get());
    } else {
        // A large folder: sort beside the reading.
        BatchQueue queue;
        std::thread sorter([&] {
            while (std::unique_ptr<Batch> batch = queue.pop()) {
                process(batch.get());
                queue.recycle(std::move(batch));
            }
        });
        queue.push(std::move(s.first));
        if (s.second && s.second->size > 0)
            queue.push(std::move(s.second));
        while (true) {
            auto batch = queue.take();
            if (!readBatch(dirFd, *batch))
                break;
            queue.push(std::move(batch));
        }
        queue.finish();
        sorter.join();
    }
    ::close(s.dirFd);
    s.dirFd = -1;

    while (runs.size() > 1)
        mergeLastTwo();

    listing.order_.reserve(order.size());
    for (const SortEntry& entry : order)
        listing.order_.push_back(entry.index);
    return std::move(listing);
}

DirectoryListing DirectoryListing::scan(const std::filesystem::path& directory, std::string_view lookFor)
{
    return Scan(directory, lookFor).finish();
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

std::optional<std::string> DirectoryListing::lookedFor() const
{
    const std::string* best = nullptr;
    for (const std::string& entry : lookedFor_) {
        if (entry == lookFor_)
            return entry;
        if (!best || entry < *best)
            best = &entry;
    }
    if (!best)
        return std::nullopt;
    return *best;
}

bool DirectoryListing::isOrdinary(std::string_view name) const
{
    if (directory_.empty())
        return false;
    struct stat st {};
    return ::stat((directory_ / std::string(name)).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::size_t DirectoryListing::lowerBound(std::string_view name) const
{
    const Names names(names_, starts_);
    const SortEntry probe = sortEntry(name, 0);
    const auto it = std::partition_point(order_.begin(), order_.end(), [&](std::uint32_t n) {
        const std::string_view listed = names[n];
        const SortEntry entry = sortEntry(listed, n);
        if (entry.high != probe.high)
            return entry.high < probe.high;
        if (entry.low != probe.low)
            return entry.low < probe.low;
        return lessTied(listed, name, entry.complete && probe.complete);
    });
    return static_cast<std::size_t>(it - order_.begin());
}

std::optional<std::size_t> DirectoryListing::row(std::string_view name) const
{
    if (kindOf(name) != Kind::Game)
        return std::nullopt;
    const std::size_t at = lowerBound(name);
    if (at < order_.size() && game(at) == name)
        return at;
    return std::nullopt;
}

std::optional<std::size_t> DirectoryListing::rowForNew(std::string_view name) const
{
    if (kindOf(name) != Kind::Game)
        return std::nullopt;
    const std::size_t at = lowerBound(name);
    if (at < order_.size() && game(at) == name)
        return std::nullopt;
    if (!isOrdinary(name))
        return std::nullopt;
    return at;
}

std::uint32_t DirectoryListing::store(std::string_view name)
{
    names_.append(name);
    starts_.push_back(static_cast<std::uint32_t>(names_.size()));
    return static_cast<std::uint32_t>(starts_.size() - 2);
}

void DirectoryListing::insertGame(std::size_t row, std::string_view name)
{
    const std::uint32_t n = store(name);
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(row), n);
}

void DirectoryListing::eraseGame(std::size_t row)
{
    wasted_ += game(row).size();
    order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(row));
    compactIfWasteful();
}

void DirectoryListing::renameGame(std::size_t from, std::size_t to, std::string_view name)
{
    wasted_ += game(from).size();
    const std::uint32_t n = store(name);
    order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(from));
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(to > from ? to - 1 : to), n);
    compactIfWasteful();
}

void DirectoryListing::compactIfWasteful()
{
    // Rebuilt in order once the names that left outweigh the rest, so the
    // arena stays within twice what it holds and each change costs O(1) on average.
    if (wasted_ < 4096 || wasted_ * 2 < names_.size())
        return;
    std::string names;
    names.reserve(names_.size() - wasted_);
    std::vector<std::uint32_t> starts;
    starts.reserve(order_.size() + 1);
    starts.push_back(0);
    for (std::size_t i = 0; i < order_.size(); ++i) {
        names.append(game(i));
        starts.push_back(static_cast<std::uint32_t>(names.size()));
        order_[i] = static_cast<std::uint32_t>(i);
    }
    names_ = std::move(names);
    starts_ = std::move(starts);
    wasted_ = 0;
}

bool DirectoryListing::entryAdded(std::string_view name)
{
    if (!lookFor_.empty() && ascii::iequals(name, lookFor_)
        && std::find(lookedFor_.begin(), lookedFor_.end(), name) == lookedFor_.end())
        lookedFor_.emplace_back(name);
    if (kindOf(name) != Kind::Picture || !isOrdinary(name))
        return false;
    return addPicture(byUpperName_, otherSpellings_, name);
}

bool DirectoryListing::entryRemoved(std::string_view name)
{
    if (!lookFor_.empty() && ascii::iequals(name, lookFor_))
        std::erase(lookedFor_, name);
    if (kindOf(name) != Kind::Picture)
        return false;
    return removePicture(byUpperName_, otherSpellings_, name);
}

}  // namespace vdz
