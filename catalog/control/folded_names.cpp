/*
 * Keeps a folded copy of each list row's name in one shared string, with a span per row saying
 * where its text lies, and searches those copies for a needle. A full listing is folded in parts
 * and joined; later row changes append new text at the end and count the old text as wasted until
 * compaction drops it. Spans follow row order, the text need not. Searches compare bytes, so a
 * needle has to be folded before it is passed in.
 */
#include "catalog/control/folded_names.h"

#include "catalog/collection/game_listing.h"
#include "catalog/control/in_parts.h"
#include "platform/qt/display_text.h"

#include <algorithm>

namespace vdz {

namespace {

std::size_t foldingParts(std::size_t count)
{
    return partsFor(count, 100000);
}

}  // namespace

void FoldedNames::appendFolded(std::string& out, std::string_view name)
{
    const std::size_t start = out.size();
    out.append(name);
    // Plain ASCII names are folded in place, without a QString. The first byte of 0x80 or above
    // discards what was folded so far and folds the whole name again through Qt, so "AB" followed
    // by such a byte leaves no stray "ab" behind.
    for (std::size_t i = start; i < out.size(); ++i) {
        char& c = out[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            // As the list shows the name.
            out.resize(start);
            out += fold(DisplayText::of(name));
            return;
        }
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
}

std::string FoldedNames::fold(const QString& text)
{
    return text.toCaseFolded().toStdString();
}

void FoldedNames::assign(const GameListing& listing)
{
    clear();
    const std::size_t count = listing.gameCount();
    const std::size_t parts = foldingParts(count);
    std::vector<std::string> arenas(parts);
    // Sized before the parts run, so each part writes only its own rows' elements and the vector
    // never reallocates meanwhile.
    spans_.resize(count);
    inParts(count, parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        std::string& arena = arenas[part];
        for (std::size_t row = begin; row < end; ++row) {
            const std::size_t start = arena.size();
            appendFolded(arena, listing.game(row));
            spans_[row] = {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(arena.size() - start)};
        }
    });
    // One arena: each part's spans move past the parts before it.
    std::size_t total = 0;
    for (const std::string& arena : arenas)
        total += arena.size();
    arena_.reserve(total);
    for (std::size_t part = 0; part < parts; ++part) {
        const auto base = static_cast<std::uint32_t>(arena_.size());
        // These bounds must match the ranges inParts handed out, or spans get the wrong base. Ten
        // rows in three parts split as 0-3, 3-6 and 6-10, the end excluded.
        for (std::size_t row = count * part / parts; row < count * (part + 1) / parts; ++row)
            spans_[row].start += base;
        arena_ += arenas[part];
    }
}

void FoldedNames::clear()
{
    arena_.clear();
    spans_.clear();
    wasted_ = 0;
}

FoldedNames::Span FoldedNames::store(std::string_view name)
{
    const std::size_t start = arena_.size();
    appendFolded(arena_, name);
    return {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(arena_.size() - start)};
}

void FoldedNames::insert(std::size_t row, std::string_view name)
{
    spans_.insert(spans_.begin() + static_cast<std::ptrdiff_t>(row), store(name));
}

void FoldedNames::erase(std::size_t first, std::size_t last)
{
    // `last` is included, hence the + 1 in the erase below. The lengths are counted before their
    // spans go.
    for (std::size_t row = first; row <= last; ++row)
        wasted_ += spans_[row].length;
    spans_.erase(spans_.begin() + static_cast<std::ptrdiff_t>(first),
                 spans_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    compactIfWasteful();
}

void FoldedNames::move(std::size_t from, std::size_t to, std::string_view name)
{
    wasted_ += spans_[from].length;
    spans_.erase(spans_.begin() + static_cast<std::ptrdiff_t>(from));
    // `to` counts rows after the removal above, so it needs no adjustment when the row moves down.
    spans_.insert(spans_.begin() + static_cast<std::ptrdiff_t>(to), store(name));
    compactIfWasteful();
}

void FoldedNames::refold(std::size_t row, std::string_view name)
{
    wasted_ += spans_[row].length;
    spans_[row] = store(name);
    // Compaction comes after the span is replaced, so that the spans cover exactly the text not
    // counted as wasted.
    compactIfWasteful();
}

void FoldedNames::compactIfWasteful()
{
    // With 100 bytes stored, 50 wasted are kept and 51 trigger the copy. Once every row is erased
    // all text is waste, and the arena empties.
    if (wasted_ <= arena_.size() / 2)
        return;
    std::string compact;
    compact.reserve(arena_.size() - wasted_);
    for (Span& span : spans_) {
        const std::string_view folded = std::string_view(arena_).substr(span.start, span.length);
        span.start = static_cast<std::uint32_t>(compact.size());
        compact += folded;
    }
    arena_ = std::move(compact);
    wasted_ = 0;
}

namespace {

// The rows that pass, ascending: of all rows, or of `rows` when given.
template <class Test>
std::vector<int> collect(std::size_t count, const std::vector<int>* rows, const Test& test)
{
    const std::size_t parts = foldingParts(count);
    std::vector<std::vector<int>> found(parts);
    inParts(count, parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const int row = rows ? (*rows)[i] : static_cast<int>(i);
            if (test(static_cast<std::size_t>(row)))
                found[part].push_back(row);
        }
    });
    // Joining the parts in order keeps the rows ascending, provided `rows` was ascending.
    std::vector<int> all = std::move(found[0]);
    for (std::size_t part = 1; part < parts; ++part)
        all.insert(all.end(), found[part].begin(), found[part].end());
    return all;
}

}  // namespace

std::vector<int> FoldedNames::matching(std::string_view foldedNeedle) const
{
    return collect(spans_.size(), nullptr, [&](std::size_t row) { return contains(row, foldedNeedle); });
}

std::vector<int> FoldedNames::matching(std::string_view foldedNeedle, const std::vector<int>& candidates) const
{
    return collect(candidates.size(), &candidates, [&](std::size_t row) { return contains(row, foldedNeedle); });
}

}  // namespace vdz
