#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vdz {

class GameListing;

// The game names case-folded, one per list row, for finding a name by any part
// of it: ASCII letters fold as everywhere else in the catalog, other letters
// by their simple case folding, as the names show (decoded from the file
// system's bytes). Rows come and go with the list.
class FoldedNames {
public:
    // The folded form of typed text, UTF-8.
    static std::string fold(const QString& text);

    void assign(const GameListing& listing);
    void clear();
    std::size_t size() const { return spans_.size(); }

    void insert(std::size_t row, std::string_view name);
    void erase(std::size_t first, std::size_t last);
    // The row at `from` goes to `to` (its row once it has moved) under `name`.
    void move(std::size_t from, std::size_t to, std::string_view name);
    void refold(std::size_t row, std::string_view name);

    bool contains(std::size_t row, std::string_view foldedNeedle) const
    {
        return text(row).find(foldedNeedle) != std::string_view::npos;
    }
    // The rows whose names contain the needle, ascending: all rows, or those
    // among `candidates` (ascending).
    std::vector<int> matching(std::string_view foldedNeedle) const;
    std::vector<int> matching(std::string_view foldedNeedle, const std::vector<int>& candidates) const;

private:
    struct Span {
        std::uint32_t start;
        std::uint32_t length;
    };
    std::string_view text(std::size_t row) const
    {
        return std::string_view(arena_).substr(spans_[row].start, spans_[row].length);
    }
    // Appends the folded form of a name's bytes.
    static void appendFolded(std::string& out, std::string_view name);
    Span store(std::string_view name);
    void compactIfWasteful();

    // Folded names end to end; rows that left or were refolded leave their
    // text behind until it outweighs the rest.
    std::string arena_;
    std::vector<Span> spans_;
    std::size_t wasted_ = 0;
};

}  // namespace vdz
