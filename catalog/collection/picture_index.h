#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalog/collection/name_arena.h"

namespace vdz {

// A folder's preview pictures by upper-cased name, for the lookup each game's
// row makes: one spelling answers for each, the exact (upper-case) one, else
// the first in byte order; the others wait aside until it leaves. The names
// live in one arena and an open table holds their places, so a picture costs
// a few bytes beyond its name.
class PictureIndex {
public:
    // True when find() now answers otherwise for the name's upper-cased form.
    bool add(std::string_view name);
    bool remove(std::string_view name);

    // The spelling that answers for that upper-cased name.
    std::optional<std::string_view> find(std::string_view upperName) const;

private:
    static constexpr NameArena::Id kEmpty = UINT32_MAX;

    // The slot that holds the picture of that upper-cased name, or the empty
    // one where it would go.
    std::size_t slotOf(std::string_view upperName) const;
    std::size_t home(std::size_t hash) const;
    std::size_t homeOfEntry(NameArena::Id id) const;
    void put(std::size_t slot, std::string_view name);
    void erase(std::size_t slot);
    void grow();
    void compactIfWasteful();

    NameArena names_;
    std::vector<NameArena::Id> slots_;  // linear probing; a power of two long
    std::size_t count_ = 0;
    std::size_t wasted_ = 0;                                    // bytes of names that left the table
    std::unordered_multimap<std::string, std::string> others_;  // by upper-cased name
};

}  // namespace vdz
