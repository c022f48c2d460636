/*
 * Keeps records in one array, their keys end to end in one string, and an index with linear
 * probing that leads from a key's hash to its record. Bulk loading calls append() for each record
 * and then finishAppending(), which builds the index; made() finds or adds a single record and
 * keeps the index current itself.
 */
#include "catalog/collection/play_records.h"

#include <cstring>
#include <functional>
#include <stdexcept>

namespace vdz {
namespace {

// The index is kept at most this full (in eighths): short probes, little room.
constexpr std::size_t kFullEighths = 6;

std::uint32_t hashOf(std::string_view key)
{
    const std::uint64_t h = std::hash<std::string_view>{}(key);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

std::size_t placesFor(std::size_t records)
{
    // The 8 extra places leave a free one even with no records; 600 records get 808.
    return records * 8 / kFullEighths + 8;
}

}  // namespace

std::string_view PlayRecords::keyOf(std::size_t record) const
{
    const char* at = keys_.data() + keyAt_[record];
    std::size_t length = static_cast<unsigned char>(*at++);
    // A first byte of 255 says that the real length follows in four bytes, copied out because they
    // may be unaligned.
    if (length == 255) {
        std::uint32_t longer = 0;
        std::memcpy(&longer, at, sizeof longer);
        at += sizeof longer;
        length = longer;
    }
    return {at, length};
}

std::size_t PlayRecords::place(std::string_view key, std::size_t hash) const
{
    const std::size_t places = index_.size();
    // Scales the 32-bit hash to a place below `places` without a division: 0x80000000 with 808
    // places gives 404. The index must not be empty, and the probe ends only because some place is
    // free.
    std::size_t at = static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * places) >> 32);
    while (index_[at] != 0 && keyOf(index_[at] - 1) != key)
        at = at + 1 == places ? 0 : at + 1;
    return at;
}

void PlayRecords::rehash(std::size_t places)
{
    index_.assign(places, 0);
    // Every key is there once: the first free place is its own, no key compared.
    for (std::size_t r = 0; r < records_.size(); ++r) {
        std::size_t at = static_cast<std::size_t>((static_cast<std::uint64_t>(hashOf(keyOf(r))) * places) >> 32);
        while (index_[at] != 0)
            at = at + 1 == places ? 0 : at + 1;
        // Numbers are stored one up, since 0 marks a free place.
        index_[at] = static_cast<std::uint32_t>(r + 1);
    }
}

const PlayRecord* PlayRecords::find(std::string_view key) const
{
    if (index_.empty())
        return nullptr;
    const std::uint32_t r = index_[place(key, hashOf(key))];
    // A record without content keeps its place in the index but is reported as none.
    return r == 0 || records_[r - 1].empty() ? nullptr : &records_[r - 1];
}

const PlayRecord& PlayRecords::at(std::string_view key) const
{
    if (const PlayRecord* record = find(key))
        return *record;
    throw std::out_of_range("no record of " + std::string(key));
}

void PlayRecords::append(std::string_view key, const PlayRecord& record)
{
    // The offset is taken before the key's bytes go in. Nothing here looks for the key, so
    // appending one twice would break what rehash() relies on.
    keyAt_.push_back(static_cast<std::uint32_t>(keys_.size()));
    if (key.size() < 255) {
        keys_.push_back(static_cast<char>(key.size()));
    } else {
        keys_.push_back(static_cast<char>(255));
        const auto length = static_cast<std::uint32_t>(key.size());
        keys_.append(reinterpret_cast<const char*>(&length), sizeof length);
    }
    keys_.append(key);
    records_.push_back(record);
    live_ += !record.empty();
}

void PlayRecords::finishAppending()
{
    keys_.shrink_to_fit();
    keyAt_.shrink_to_fit();
    rehash(placesFor(records_.size()));
}

PlayRecord& PlayRecords::made(std::string_view key)
{
    if (index_.empty())
        rehash(placesFor(records_.size()));
    const std::size_t hash = hashOf(key);
    std::size_t at = place(key, hash);
    if (index_[at] != 0)
        return records_[index_[at] - 1];
    append(key, {});
    // The new record is counted already: with 8 places the seventh makes 56 > 48, and the index
    // grows to 26.
    if (records_.size() * 8 > index_.size() * kFullEighths) {
        rehash(placesFor(records_.size() * 2));
        // rehash() has entered the new record, so this finds its own place and the write below
        // repeats the same number.
        at = place(key, hash);
    }
    index_[at] = static_cast<std::uint32_t>(records_.size());
    return records_.back();
}

void PlayRecords::clear()
{
    records_.clear();
    records_.shrink_to_fit();
    keyAt_ = {};
    keys_ = {};
    index_ = {};
    live_ = 0;
}

}  // namespace vdz
