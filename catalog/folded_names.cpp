/*
 * Keeps a case-folded copy of each game's name, so a search need not fold the names again for
 * every needle. The copies lie end to end in arena_, and spans_ holds one start and length per
 * row, in the listing's order; each change to the listing's rows has to be repeated here. Edits
 * only append to the arena and count the bytes they abandon in wasted_, until compactIfWasteful()
 * rewrites it. matching() tests the rows, on several threads when there are many.
 */
#include "catalog/folded_names.h"

#include "platform/directory_listing.h"

#include <QFile>

#include <algorithm>
#include <thread>

namespace vdz {

std::string FoldedNames::fold(std::string_view name)
{
    std::string folded(name);
    bool ascii = true;
    for (char& c : folded) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    // A byte of 0x80 or more drops the half-lowered copy and folds the whole name through Qt:
    // "Doom.GCS" is finished here, while a name with an accented letter is not.
    if (ascii)
        return folded;
    // As the list shows the name.
    return fold(QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size()))));
}

std::string FoldedNames::fold(const QString& text)
{
    return text.toCaseFolded().toStdString();
}

void FoldedNames::assign(const DirectoryListing& listing)
{
    clear();
    spans_.reserve(listing.gameCount());
    for (std::size_t row = 0; row < listing.gameCount(); ++row)
        spans_.push_back(store(listing.game(row)));
}

void FoldedNames::clear()
{
    arena_.clear();
    spans_.clear();
    wasted_ = 0;
}

FoldedNames::Span FoldedNames::store(std::string_view name)
{
    const std::string folded = fold(name);
    // The span is taken before the append, so it starts at the old end: with 10 bytes stored, a
    // name of 8 gets {10, 8}. Offsets are 32 bits wide, which limits the arena to 4 GiB.
    const Span span{static_cast<std::uint32_t>(arena_.size()), static_cast<std::uint32_t>(folded.size())};
    arena_ += folded;
    return span;
}

void FoldedNames::insert(std::size_t row, std::string_view name)
{
    spans_.insert(spans_.begin() + static_cast<std::ptrdiff_t>(row), store(name));
}

// Both ends are included: erase(2, 4) takes out three rows, and last must be an existing row.
void FoldedNames::erase(std::size_t first, std::size_t last)
{
    for (std::size_t row = first; row <= last; ++row)
        wasted_ += spans_[row].length;
    spans_.erase(spans_.begin() + static_cast<std::ptrdiff_t>(first),
                 spans_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    compactIfWasteful();
}

// `to` counts rows as they stand once `from` is taken out: move(0, 2) turns A B C D into B C A D.
void FoldedNames::move(std::size_t from, std::size_t to, std::string_view name)
{
    wasted_ += spans_[from].length;
    spans_.erase(spans_.begin() + static_cast<std::ptrdiff_t>(from));
    spans_.insert(spans_.begin() + static_cast<std::ptrdiff_t>(to), store(name));
    compactIfWasteful();
}

void FoldedNames::refold(std::size_t row, std::string_view name)
{
    wasted_ += spans_[row].length;
    spans_[row] = store(name);
    compactIfWasteful();
}

void FoldedNames::compactIfWasteful()
{
    // An arena of 100 bytes is left alone with 50 wasted and rewritten with 51, so a rewrite
    // copies less than half of it.
    if (wasted_ <= arena_.size() / 2)
        return;
    std::string compact;
    compact.reserve(arena_.size() - wasted_);
    for (Span& span : spans_) {
        // Read through the old start before the next line replaces it.
        const std::string_view folded = std::string_view(arena_).substr(span.start, span.length);
        span.start = static_cast<std::uint32_t>(compact.size());
        compact += folded;
    }
    arena_ = std::move(compact);
    wasted_ = 0;
}

namespace {

// Rows [begin, end) of `rows`, or of all rows when `rows` is null, split
// across a few threads once there are enough of them to pay for it.
template <class Test>
std::vector<int> collect(std::size_t count, const std::vector<int>* rows, const Test& test)
{
    constexpr std::size_t kPerThread = 100000;
    // 250000 rows give two threads, fewer than 200000 just the calling one. hardware_concurrency()
    // may return 0, and the inner max keeps clamp's upper bound from falling below its lower one.
    const std::size_t threads =
        std::clamp<std::size_t>(count / kPerThread, 1, std::max<std::size_t>(1, std::thread::hardware_concurrency()));
    auto part = [&](std::size_t begin, std::size_t end, std::vector<int>& out) {
        for (std::size_t i = begin; i < end; ++i) {
            const int row = rows ? (*rows)[i] : static_cast<int>(i);
            if (test(static_cast<std::size_t>(row)))
                out.push_back(row);
        }
    };
    // Sized before any thread starts, so the references stay valid; each thread fills its own
    // vector and needs no lock.
    std::vector<std::vector<int>> parts(threads);
    std::vector<std::thread> workers;
    for (std::size_t t = 1; t < threads; ++t)
        workers.emplace_back(part, count * t / threads, count * (t + 1) / threads, std::ref(parts[t]));
    part(0, count / threads, parts[0]);
    for (std::thread& worker : workers)
        worker.join();
    // Joined in the order of the parts, so the rows come out in the order they were tested.
    std::vector<int> found = std::move(parts[0]);
    for (std::size_t t = 1; t < threads; ++t)
        found.insert(found.end(), parts[t].begin(), parts[t].end());
    return found;
}

}  // namespace

// The needle must have been through fold() already; it is compared as it is.
std::vector<int> FoldedNames::matching(std::string_view foldedNeedle) const
{
    return collect(spans_.size(), nullptr, [&](std::size_t row) { return contains(row, foldedNeedle); });
}

// Candidates are row numbers of the present spans_; a list from before an insert, erase or move no
// longer fits.
std::vector<int> FoldedNames::matching(std::string_view foldedNeedle, const std::vector<int>& candidates) const
{
    return collect(candidates.size(), &candidates, [&](std::size_t row) { return contains(row, foldedNeedle); });
}

}  // namespace vdz
