#include "catalog/collection/game_listing.h"

#include "catalog/collection/game_names.h"
#include "catalog/collection/natural_order.h"
#include "platform/os/ascii.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace vdz {

namespace {

using Kind = GameNames::Kind;

// A game as the sort sees it: its name's sort key as NaturalOrder::Key has
// it, without the flag, and where its name is. Packed to twenty bytes rather
// than twenty-four, as a large folder holds one for each game at once.
struct [[gnu::packed, gnu::aligned(4)]] SortEntry
{
    std::uint64_t high;
    std::uint64_t low;
    NameArena::Id name;
};
static_assert(sizeof(SortEntry) == 20);

SortEntry sortEntry(const NaturalOrder::Key& key, NameArena::Id name)
{
    return {key.high, key.low, name};
}

inline bool lessEntry(const NameArena& names, const SortEntry& a, const SortEntry& b)
{
    if (a.high != b.high)
        return a.high < b.high;
    if (a.low != b.low)
        return a.low < b.low;
    return NaturalOrder::less(names[a.name], names[b.name]);
}

}  // namespace

// Takes the folder's entries into a listing: each batch's games sorted as it
// comes, the sorted runs merged at the end.
class GameListing::Scan::Sorter final : public FolderReader::Visitor {
public:
    Sorter(GameListing& listing, const FolderReader& reader) : listing_(listing), reader_(reader)
    {
        // A large folder's room taken at once from its reported size, rather
        // than grown by doubling: a fresh process then neither copies nor
        // faults in the grown-out arrays, and the peak holds one copy. Room
        // never written is never faulted in, so too much costs address space
        // only; too little, and the arrays grow as they go.
        if (reader.small())
            return;
        const std::size_t bytes = std::min(reader.reportedSize(), kMostReserved);
        const std::size_t entries = bytes / kLeastEntryBytes;
        order_.reserve(entries);
        listing_.names_.reserve(bytes);
    }

    // The order of two games by their keys.
    auto less() const
    {
        return [this](const SortEntry& a, const SortEntry& b) { return lessEntry(listing_.names_, a, b); };
    }

    void visit(const FolderReader::Batch& batch) override
    {
        const std::size_t runStart = order_.size();
        // Room for every entry of the batch, growing by doubling. Counted
        // rather than guessed, so a small folder's listing takes little
        // beyond what it keeps, and its memory is used again at the next.
        const std::size_t entries = batch.count();
        const std::size_t most = order_.size() + entries;
        if (order_.capacity() < most)
            order_.reserve(std::max(most, 2 * order_.capacity()));
        const std::size_t bytes = listing_.names_.size() + batch.mostNameBytes(entries);
        if (listing_.names_.capacity() < bytes)
            listing_.names_.reserve(std::max(bytes, 2 * listing_.names_.capacity()));
        const std::string_view lookFor = listing_.lookFor_;
        for (const FolderReader::Entry entry : batch) {
            const std::string_view name = entry.name;
            if (!lookFor.empty() && name.size() == lookFor.size() && ascii::iequals(name, lookFor))
                listing_.lookedFor_.emplace_back(name);
            const Kind kind = GameNames::kindOf(name);
            if (kind == Kind::Other || !reader_.isRegularFile(entry))
                continue;
            if (kind == Kind::Game)
                order_.push_back(sortEntry(NaturalOrder::key(name, 0), listing_.names_.add(name)));
            else
                listing_.pictures_.add(name);
        }
        if (order_.size() == runStart)
            return;
        std::sort(order_.begin() + static_cast<std::ptrdiff_t>(runStart), order_.end(), less());
        runs_.emplace_back(runStart, order_.size());
        // Neighbours of like size are merged while the kernel still reads, so
        // little merging is left for the end.
        while (runs_.size() > 1) {
            const auto& top = runs_[runs_.size() - 1];
            const auto& below = runs_[runs_.size() - 2];
            if (below.second - below.first > 2 * (top.second - top.first))
                break;
            mergeLastTwo();
        }
    }

    void finish()
    {
        while (runs_.size() > 2)
            mergeLastTwo();
        // The last merge writes the listing's order itself, sparing a pass.
        std::vector<std::uint32_t>& order = listing_.order_;
        order.reserve(order_.size());
        auto left = order_.begin();
        const auto middle =
            runs_.size() == 2 ? order_.begin() + static_cast<std::ptrdiff_t>(runs_[1].first) : order_.end();
        auto right = middle;
        const auto isLess = less();
        while (left != middle && right != order_.end())
            order.push_back((isLess(*right, *left) ? *right++ : *left++).name);
        for (; left != middle; ++left)
            order.push_back(left->name);
        for (; right != order_.end(); ++right)
            order.push_back(right->name);
    }

private:
    // Every entry of a usual file system's folder takes at least this much of
    // its size (a header and a name of five bytes or more).
    static constexpr std::size_t kLeastEntryBytes = 16;
    static constexpr std::size_t kMostReserved = std::size_t(1) << 30;

    void mergeLastTwo()
    {
        const auto top = runs_.back();
        runs_.pop_back();
        auto& below = runs_.back();
        const auto first = order_.begin() + static_cast<std::ptrdiff_t>(below.first);
        const auto middle = order_.begin() + static_cast<std::ptrdiff_t>(top.first);
        const auto last = order_.begin() + static_cast<std::ptrdiff_t>(top.second);
        const auto isLess = less();
        // The shorter run moves aside into one buffer kept for every merge, and
        // the two merge back in place: no fresh memory for each merge to fault
        // in, and the buffer at most half the runs.
        if (middle - first <= last - middle) {
            aside_.assign(first, middle);
            // The output never passes the right run's next entry, so both share one array.
            auto out = first;
            auto left = aside_.begin();
            auto right = middle;
            while (left != aside_.end() && right != last)
                *out++ = isLess(*right, *left) ? *right++ : *left++;
            std::copy(left, aside_.end(), out);
        } else {
            aside_.assign(middle, last);
            // From the back: the output never passes the left run's last entry.
            auto out = last;
            auto left = middle;
            auto right = aside_.end();
            while (left != first && right != aside_.begin())
                *--out = isLess(*(right - 1), *(left - 1)) ? *--left : *--right;
            std::copy_backward(aside_.begin(), right, out);
        }
        below.second = top.second;
    }

    GameListing& listing_;
    const FolderReader& reader_;
    std::vector<SortEntry> order_;
    // Sorted runs as [begin, end) in order.
    std::vector<std::pair<std::size_t, std::size_t>> runs_;
    std::vector<SortEntry> aside_;
};

GameListing::Scan::Scan(const std::filesystem::path& directory, std::string_view lookFor)
    : reader_(directory), lookFor_(lookFor)
{
}

GameListing GameListing::Scan::finish()
{
    GameListing listing;
    listing.lookFor_ = std::move(lookFor_);
    listing.directory_ = reader_.directory();
    listing.readError_ = reader_.error();
    Sorter sorter(listing, reader_);
    reader_.readAll(sorter);
    sorter.finish();
    return listing;
}

GameListing GameListing::scan(const std::filesystem::path& directory, std::string_view lookFor)
{
    return Scan(directory, lookFor).finish();
}

std::optional<std::string> GameListing::find(std::string_view upperName) const
{
    if (const std::optional<std::string_view> name = pictures_.find(upperName))
        return std::string(*name);
    return std::nullopt;
}

std::optional<std::string> GameListing::lookedFor(std::string_view spelling) const
{
    const std::string* best = nullptr;
    for (const std::string& entry : lookedFor_) {
        if (entry == spelling)
            return entry;
        if (!best || entry < *best)
            best = &entry;
    }
    if (!best)
        return std::nullopt;
    return *best;
}

std::size_t GameListing::lowerBound(std::string_view name) const
{
    return lowerBound(name, NaturalOrder::key(name, 0));
}

std::size_t GameListing::lowerBound(std::string_view name, const NaturalOrder::Key& probe) const
{
    const auto it = std::partition_point(order_.begin(), order_.end(), [&](NameArena::Id n) {
        const std::string_view listed = names_[n];
        return NaturalOrder::less(NaturalOrder::key(listed, 0), listed, probe, name);
    });
    return static_cast<std::size_t>(it - order_.begin());
}

std::optional<std::size_t> GameListing::row(std::string_view name) const
{
    if (GameNames::kindOf(name) != Kind::Game)
        return std::nullopt;
    const std::size_t at = lowerBound(name);
    if (at < order_.size() && game(at) == name)
        return at;
    return std::nullopt;
}

std::vector<std::size_t> GameListing::rowsIgnoringCase(std::string_view name) const
{
    // Spellings equal ignoring case sort next to each other, the upper-case
    // one (the least in byte order) first.
    std::vector<std::size_t> rows;
    for (std::size_t at = lowerBound(ascii::toUpper(name)); at < order_.size() && ascii::iequals(game(at), name); ++at)
        rows.push_back(at);
    return rows;
}

std::optional<std::size_t> GameListing::rowForNew(const FolderChanges::Change& change, std::string_view name) const
{
    if (change.appeared != Kind::Game || !change.ordinary)
        return std::nullopt;
    const std::size_t at = lowerBound(name, change.sortKey);
    if (at < order_.size() && game(at) == name)
        return std::nullopt;
    return at;
}

void GameListing::insertGame(std::size_t row, std::string_view name)
{
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(row), names_.add(name));
}

void GameListing::eraseGame(std::size_t row)
{
    wasted_ += NameArena::cost(game(row));
    order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(row));
    compactIfWasteful();
}

void GameListing::renameGame(std::size_t from, std::size_t to, std::string_view name)
{
    wasted_ += NameArena::cost(game(from));
    const NameArena::Id n = names_.add(name);
    order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(from));
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(to > from ? to - 1 : to), n);
    compactIfWasteful();
}

void GameListing::compactIfWasteful()
{
    // Rebuilt in order once the names that left outweigh the rest, so the
    // arena stays within twice what it holds and each change costs O(1) on average.
    if (wasted_ < 4096 || wasted_ * 2 < names_.size())
        return;
    NameArena names;
    names.reserve(names_.size() - wasted_);
    for (NameArena::Id& id : order_)
        id = names.add(names_[id]);
    names_ = std::move(names);
    wasted_ = 0;
}

bool GameListing::entryAdded(std::string_view name, bool ordinary)
{
    if (!lookFor_.empty() && ascii::iequals(name, lookFor_)
        && std::find(lookedFor_.begin(), lookedFor_.end(), name) == lookedFor_.end())
        lookedFor_.emplace_back(name);
    if (GameNames::kindOf(name) != Kind::Picture || !ordinary)
        return false;
    return pictures_.add(name);
}

bool GameListing::entryRemoved(std::string_view name)
{
    if (!lookFor_.empty() && ascii::iequals(name, lookFor_))
        std::erase(lookedFor_, name);
    if (GameNames::kindOf(name) != Kind::Picture)
        return false;
    return pictures_.remove(name);
}

void GameListing::apply(const FolderChanges& changes, Observer& observer)
{
    for (const FolderChanges::Change& change : changes.changes()) {
        switch (change.kind) {
        case FolderChanges::Change::Kind::Added:
            if (entryAdded(change.name, change.ordinary))
                observer.pictureIndexChanged(ascii::toUpper(change.name));
            added(change, observer);
            break;
        case FolderChanges::Change::Kind::Removed:
            if (entryRemoved(change.name))
                observer.pictureIndexChanged(ascii::toUpper(change.name));
            removed(change.name, observer);
            break;
        case FolderChanges::Change::Kind::Renamed:
            if (entryRemoved(change.name))
                observer.pictureIndexChanged(ascii::toUpper(change.name));
            if (entryAdded(change.newName, change.ordinary))
                observer.pictureIndexChanged(ascii::toUpper(change.newName));
            renamed(change, observer);
            break;
        }
    }
}

void GameListing::added(const FolderChanges::Change& change, Observer& observer)
{
    const std::string_view name = change.kind == FolderChanges::Change::Kind::Renamed ? change.newName : change.name;
    if (const std::optional<std::size_t> at = rowForNew(change, name)) {
        observer.aboutToInsert(*at);
        insertGame(*at, name);
        observer.inserted();
    }
}

void GameListing::removed(std::string_view name, Observer& observer)
{
    if (const std::optional<std::size_t> at = row(name)) {
        observer.aboutToRemove(*at);
        eraseGame(*at);
        observer.removed();
    }
}

void GameListing::renamed(const FolderChanges::Change& change, Observer& observer)
{
    const std::optional<std::size_t> old = row(change.name);
    const std::optional<std::size_t> place = old ? rowForNew(change, change.newName) : std::nullopt;
    if (!old || !place) {
        removed(change.name, observer);
        added(change, observer);
        return;
    }
    // The row moves where its new name sorts; next to itself it stays put.
    const bool moves = *place != *old && *place != *old + 1;
    if (moves)
        observer.aboutToMove(*old, *place);
    renameGame(*old, *place, change.newName);
    if (moves)
        observer.moved();
    observer.renamed(*place > *old ? *place - 1 : *place);
}

}  // namespace vdz
