#include "catalog/collection/game_records.h"

#include <algorithm>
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
    return records * 8 / kFullEighths + 8;
}

// The low bits: firstPlace() takes the high ones.
std::uint8_t tagOf(std::uint32_t hash)
{
    return static_cast<std::uint8_t>(hash);
}

std::size_t firstPlace(std::uint32_t hash, std::size_t places)
{
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * places) >> 32);
}

}  // namespace

GameRecords::GameRecords(const GameRecords& other)
    : count_(other.count_),
      keys_(other.keys_),
      keyAt_(other.keyAt_),
      index_(other.index_),
      tags_(other.tags_),
      hashes_(other.hashes_),
      live_(other.live_)
{
    blocks_.reserve(other.blocks_.size());
    for (const std::unique_ptr<GameRecord[]>& block : other.blocks_) {
        blocks_.push_back(std::make_unique<GameRecord[]>(kBlock));
        std::copy(block.get(), block.get() + kBlock, blocks_.back().get());
    }
}

GameRecords& GameRecords::operator=(const GameRecords& other)
{
    if (this != &other)
        *this = GameRecords(other);
    return *this;
}

std::string_view GameRecords::keyFrom(std::size_t& at) const
{
    const char* from = keys_.data() + at;
    std::size_t length = static_cast<unsigned char>(*from++);
    if (length == 255) {
        std::uint32_t longer = 0;
        std::memcpy(&longer, from, sizeof longer);
        from += sizeof longer;
        length = longer;
    }
    at = static_cast<std::size_t>(from - keys_.data()) + length;
    return {from, length};
}

std::string_view GameRecords::keyOf(std::size_t record) const
{
    // Fifteen short keys at most to step over, in bytes next to each other.
    std::size_t at = keyAt_[record / kKeyStride];
    for (std::size_t skip = record % kKeyStride; skip > 0; --skip)
        keyFrom(at);
    return keyFrom(at);
}

std::size_t GameRecords::place(std::string_view key, std::size_t hash) const
{
    const std::size_t places = index_.size();
    const std::uint8_t tag = tagOf(static_cast<std::uint32_t>(hash));
    std::size_t at = firstPlace(static_cast<std::uint32_t>(hash), places);
    while (index_[at] != 0 && (tags_[at] != tag || keyOf(index_[at] - 1) != key))
        at = at + 1 == places ? 0 : at + 1;
    return at;
}

void GameRecords::put(std::uint32_t hash, std::size_t record)
{
    // Every key is there once: the first free place is its own, no key compared.
    const std::size_t places = index_.size();
    std::size_t at = firstPlace(hash, places);
    while (index_[at] != 0)
        at = at + 1 == places ? 0 : at + 1;
    index_[at] = static_cast<std::uint32_t>(record + 1);
    tags_[at] = tagOf(hash);
}

void GameRecords::rehash(std::size_t places)
{
    index_.assign(places, 0);
    tags_.assign(places, 0);
    if (hashes_.size() == count_) {
        for (std::size_t r = 0; r < count_; ++r)
            put(hashes_[r], r);
    } else {
        std::size_t from = 0;
        for (std::size_t r = 0; r < count_; ++r)
            put(hashOf(keyFrom(from)), r);
    }
    std::vector<std::uint32_t>().swap(hashes_);  // `= {}` would keep the room
}

const GameRecord* GameRecords::find(std::string_view key) const
{
    if (index_.empty())
        return nullptr;
    const std::uint32_t r = index_[place(key, hashOf(key))];
    if (r == 0)
        return nullptr;
    const GameRecord& record = recordAt(r - 1);
    return record.empty() ? nullptr : &record;
}

const GameRecord& GameRecords::at(std::string_view key) const
{
    if (const GameRecord* record = find(key))
        return *record;
    throw std::out_of_range("no record of " + std::string(key));
}

void GameRecords::append(std::string_view key, const GameRecord& record)
{
    if (index_.empty() && hashes_.size() == count_)
        hashes_.push_back(hashOf(key));
    if (count_ % kKeyStride == 0)
        keyAt_.push_back(static_cast<std::uint32_t>(keys_.size()));
    if (key.size() < 255) {
        keys_.push_back(static_cast<char>(key.size()));
    } else {
        keys_.push_back(static_cast<char>(255));
        const auto length = static_cast<std::uint32_t>(key.size());
        keys_.append(reinterpret_cast<const char*>(&length), sizeof length);
    }
    keys_.append(key);
    if (count_ % kBlock == 0)
        blocks_.push_back(std::make_unique<GameRecord[]>(kBlock));
    recordAt(count_) = record;
    ++count_;
    live_ += !record.empty();
}

void GameRecords::finishAppending()
{
    keys_.shrink_to_fit();
    keyAt_.shrink_to_fit();
    rehash(placesFor(count_));
}

GameRecord& GameRecords::made(std::string_view key)
{
    if (index_.empty())
        rehash(placesFor(count_));
    const std::size_t hash = hashOf(key);
    std::size_t at = place(key, hash);
    if (index_[at] != 0)
        return recordAt(index_[at] - 1);
    append(key, {});
    if (count_ * 8 > index_.size() * kFullEighths) {
        rehash(placesFor(count_ * 2));
        at = place(key, hash);
    }
    index_[at] = static_cast<std::uint32_t>(count_);
    tags_[at] = tagOf(static_cast<std::uint32_t>(hash));
    return recordAt(count_ - 1);
}

void GameRecords::clear()
{
    blocks_.clear();
    blocks_.shrink_to_fit();
    count_ = 0;
    std::vector<std::uint32_t>().swap(keyAt_);
    std::string().swap(keys_);
    std::vector<std::uint32_t>().swap(index_);
    std::vector<std::uint8_t>().swap(tags_);
    std::vector<std::uint32_t>().swap(hashes_);
    live_ = 0;
}

}  // namespace vdz
