#include "catalog/collection/picture_index.h"

#include "platform/os/ascii.h"

#include <bit>
#include <functional>

namespace vdz {

namespace {

// As ascii::toUpper folds, inline here where every lookup compares.
inline char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

std::size_t hashOf(std::string_view upperName)
{
    return std::hash<std::string_view>{}(upperName);
}

bool isUpperOf(std::string_view upperName, std::string_view name)
{
    if (upperName.size() != name.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (upper(name[i]) != upperName[i])
            return false;
    }
    return true;
}

// Which of two spellings of one picture answers: the upper-case one, else the first in byte order.
bool preferred(std::string_view candidate, std::string_view current, std::string_view upper)
{
    return current != upper && (candidate == upper || candidate < current);
}

}  // namespace

std::size_t PictureIndex::home(std::size_t hash) const
{
    // The hash's high bits, spread by a multiply, pick the slot.
    const int shift = 64 - std::countr_zero(slots_.size());
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> shift);
}

std::size_t PictureIndex::homeOfEntry(NameArena::Id id) const
{
    return home(hashOf(ascii::toUpper(names_[id])));
}

std::size_t PictureIndex::slotOf(std::string_view upperName) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = home(hashOf(upperName));; slot = (slot + 1) & mask) {
        if (slots_[slot] == kEmpty || isUpperOf(upperName, names_[slots_[slot]]))
            return slot;
    }
}

std::optional<std::string_view> PictureIndex::find(std::string_view upperName) const
{
    if (count_ == 0)
        return std::nullopt;
    const NameArena::Id id = slots_[slotOf(upperName)];
    if (id == kEmpty)
        return std::nullopt;
    return names_[id];
}

void PictureIndex::put(std::size_t slot, std::string_view name)
{
    if (slots_[slot] != kEmpty)
        wasted_ += NameArena::cost(names_[slots_[slot]]);
    slots_[slot] = names_.add(name);
}

void PictureIndex::grow()
{
    // A folder's first picture takes room for a few hundred, so a usual
    // folder's index is never made again.
    constexpr std::size_t kFirstSlots = 1024;
    std::vector<NameArena::Id> old = std::move(slots_);
    slots_.assign(old.empty() ? kFirstSlots : 2 * old.size(), kEmpty);
    const std::size_t mask = slots_.size() - 1;
    for (const NameArena::Id id : old) {
        if (id == kEmpty)
            continue;
        std::size_t slot = homeOfEntry(id);
        while (slots_[slot] != kEmpty)
            slot = (slot + 1) & mask;
        slots_[slot] = id;
    }
}

void PictureIndex::erase(std::size_t slot)
{
    wasted_ += NameArena::cost(names_[slots_[slot]]);
    slots_[slot] = kEmpty;
    --count_;
    // The entries after it move back into the gap where their probe passes
    // it, so no lookup stops short at the hole.
    const std::size_t mask = slots_.size() - 1;
    std::size_t gap = slot;
    for (std::size_t next = (slot + 1) & mask; slots_[next] != kEmpty; next = (next + 1) & mask) {
        const std::size_t want = homeOfEntry(slots_[next]);
        if (((next - want) & mask) >= ((next - gap) & mask)) {
            slots_[gap] = slots_[next];
            slots_[next] = kEmpty;
            gap = next;
        }
    }
}

bool PictureIndex::add(std::string_view name)
{
    // At most half full, so probes stay short.
    if (2 * (count_ + 1) > slots_.size())
        grow();
    std::string upper = ascii::toUpper(name);
    const std::size_t slot = slotOf(upper);
    if (slots_[slot] == kEmpty) {
        put(slot, name);
        ++count_;
        return true;
    }
    const std::string_view current = names_[slots_[slot]];
    if (current == name)
        return false;
    const auto [first, last] = others_.equal_range(upper);
    for (auto other = first; other != last; ++other) {
        if (other->second == name)
            return false;
    }
    if (preferred(name, current, upper)) {
        others_.emplace(upper, current);
        put(slot, name);
        compactIfWasteful();
        return true;
    }
    others_.emplace(std::move(upper), std::string(name));
    return false;
}

bool PictureIndex::remove(std::string_view name)
{
    if (count_ == 0)
        return false;
    const std::string upper = ascii::toUpper(name);
    const std::size_t slot = slotOf(upper);
    if (slots_[slot] == kEmpty)
        return false;
    auto [first, last] = others_.equal_range(upper);
    if (names_[slots_[slot]] != name) {
        for (auto other = first; other != last; ++other) {
            if (other->second == name) {
                others_.erase(other);
                break;
            }
        }
        return false;
    }
    if (first == last) {
        erase(slot);
    } else {
        auto best = first;
        for (auto other = first; other != last; ++other) {
            if (preferred(other->second, best->second, upper))
                best = other;
        }
        put(slot, best->second);
        others_.erase(best);
    }
    compactIfWasteful();
    return true;
}

void PictureIndex::compactIfWasteful()
{
    // Copied afresh once the names that left outweigh the rest, so the arena
    // stays within twice what it holds.
    if (wasted_ < 4096 || wasted_ * 2 < names_.size())
        return;
    NameArena names;
    names.reserve(names_.size() - wasted_);
    for (NameArena::Id& id : slots_) {
        if (id != kEmpty)
            id = names.add(names_[id]);
    }
    names_ = std::move(names);
    wasted_ = 0;
}

}  // namespace vdz
