/*
 * Stores records and their key bytes in blocks that are only added to, and finds them through a
 * table of record numbers probed in a straight line. A lookup hashes the key, starts at the place
 * its high bits give, and reads a stored key only where the one-byte tag agrees. made() adds a
 * record and indexes it at once; append() leaves the index alone, so finishAppending() has to run
 * before find() can see what was appended. During a long append a second thread hashes the key
 * blocks in record order. It holds views into keys_, so supplies_ ends before those bytes are
 * freed, replaced or shrunk.
 */
#include "catalog/collection/game_records.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vdz {
namespace {

// The index is kept at most this full (in eighths): short probes, little room.
constexpr std::size_t kFullEighths = 6;

// Both halves of the wide hash are folded into 32 bits. The hasher thread, rehash() and the
// lookups all have to use this one function, or a placed key would not be found again.
std::uint32_t hashOf(std::string_view key)
{
    const std::uint64_t h = std::hash<std::string_view>{}(key);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

std::size_t placesFor(std::size_t records)
{
    // The extra 8 keeps the table from having no places at all and leaves free ones to end a
    // probe: 0 records give 8 places, 1000 give 1341.
    return records * 8 / kFullEighths + 8;
}

// The low bits: firstPlace() takes the high ones.
std::uint8_t tagOf(std::uint32_t hash)
{
    return static_cast<std::uint8_t>(hash);
}

// Scales the hash to 0..places-1 without a division, so the table can have any size: hash
// 0x80000000 with 1341 places gives 670.
std::size_t firstPlace(std::uint32_t hash, std::size_t places)
{
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * places) >> 32);
}

}  // namespace

// supplies_ is not copied, as its thread reads the other object's keys. A copy taken in the middle
// of an append hashes its keys itself in finishAppending().
GameRecords::GameRecords(const GameRecords& other)
    : count_(other.count_),
      keys_(other.keys_),
      keyAt_(other.keyAt_),
      index_(other.index_),
      tags_(other.tags_),
      live_(other.live_)
{
    blocks_.reserve(other.blocks_.size());
    for (const std::unique_ptr<GameRecord[]>& block : other.blocks_) {
        blocks_.push_back(std::make_unique<GameRecord[]>(kBlock));
        std::copy(block.get(), block.get() + kBlock, blocks_.back().get());
    }
}

GameRecords::~GameRecords()
{
    supplies_.reset();  // its thread reads the keys: it ends first
}

GameRecords& GameRecords::operator=(GameRecords&& other) noexcept
{
    if (this == &other)
        return *this;
    // This object's hasher may still be reading keys_, so it ends before they are replaced.
    supplies_.reset();
    blocks_ = std::move(other.blocks_);
    count_ = std::exchange(other.count_, 0);
    keys_ = std::move(other.keys_);
    keyAt_ = std::move(other.keyAt_);
    index_ = std::move(other.index_);
    tags_ = std::move(other.tags_);
    live_ = std::exchange(other.live_, 0);
    // The other's hasher may go on running: moving the vector of keys leaves the bytes its views
    // point to where they are.
    supplies_ = std::move(other.supplies_);
    return *this;
}

GameRecords& GameRecords::operator=(const GameRecords& other)
{
    // The copy is complete before anything here is touched, so a failed allocation leaves the old
    // records in place.
    if (this != &other)
        *this = GameRecords(other);
    return *this;
}

std::uint32_t GameRecords::keyRoom(std::size_t bytes)
{
    // A key that does not fit leaves the rest of the block unused, which is why readers go by the
    // block's size() to know when to step on. A key longer than a block opens one that grows past
    // the limit, so the next key opens another.
    if (keys_.empty() || keys_.back().size() + bytes > kKeyBlockBytes) {
        // Keys are written to the last block only, so this one is final and the hasher can read it
        // without a lock.
        if (supplies_ && !keys_.empty())
            supplies_->filledBlock(keys_.back());
        std::optional<std::string> ready;
        if (supplies_ && bytes <= kKeyBlockBytes)
            ready = supplies_->keys.take();
        if (ready) {
            keys_.push_back(std::move(*ready));
        } else {
            keys_.emplace_back();
            keys_.back().reserve(std::max(bytes, kKeyBlockBytes));
        }
    }
    // Block number above, offset below: 100 bytes into the third block is 2 * 65536 + 100 =
    // 131172.
    return static_cast<std::uint32_t>(((keys_.size() - 1) << kKeyBlockBits) + keys_.back().size());
}

std::string_view GameRecords::keyOf(std::size_t record) const
{
    // Fifteen short keys at most to step over, in bytes next to each other
    // (now and then in the next block).
    const std::size_t at = keyAt_[record / kKeyStride];
    // Record 37, for example, starts from keyAt_[2], where the key of record 32 begins, and steps
    // over five keys.
    const std::string* block = &keys_[at >> kKeyBlockBits];
    std::size_t in = at & (kKeyBlockBytes - 1);
    for (std::size_t skip = record % kKeyStride; skip > 0; --skip) {
        keyIn(block->data(), in);
        if (in >= block->size()) {
            ++block;
            in = 0;
        }
    }
    return keyIn(block->data(), in);
}

// Needs an index with at least one free place, or the probe for a missing key would not end. The
// caller tells the two outcomes apart by whether index_ holds 0 at the result.
std::size_t GameRecords::place(std::string_view key, std::size_t hash) const
{
    const std::size_t places = index_.size();
    const std::uint8_t tag = tagOf(static_cast<std::uint32_t>(hash));
    std::size_t at = firstPlace(static_cast<std::uint32_t>(hash), places);
    // The tag is compared first, since keyOf() has to step through other keys to reach the one
    // wanted.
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

void GameRecords::rehash(std::size_t places, const std::vector<std::uint32_t>* hashes)
{
    index_.assign(places, 0);
    tags_.assign(places, 0);
    if (hashes) {
        // Their places are far apart: each is asked for a few keys ahead, so
        // that its memory is there when it is reached.
        constexpr std::size_t kAhead = 16;
        // hashes[r] must belong to record r; the caller passes them only when there is one for
        // each record.
        for (std::size_t r = 0; r < count_; ++r) {
            if (r + kAhead < count_) {
                const std::size_t at = firstPlace((*hashes)[r + kAhead], places);
                __builtin_prefetch(&index_[at], 1);
                __builtin_prefetch(&tags_[at], 1);
            }
            put((*hashes)[r], r);
        }
        return;
    }
    // The keys are read in order, but their places are far apart: each place
    // is asked for a few keys ahead, so that its memory is there when it is reached.
    constexpr std::size_t kAhead = 16;
    std::uint32_t ahead[kAhead];
    std::size_t from = 0;
    // Has to be called once for each record in order, because `from` moves on by one key each
    // time.
    const auto look = [&](std::size_t r) {
        const std::uint32_t hash = hashOf(keyFrom(from));
        const std::size_t at = firstPlace(hash, places);
        __builtin_prefetch(&index_[at], 1);
        __builtin_prefetch(&tags_[at], 1);
        ahead[r % kAhead] = hash;
    };
    for (std::size_t r = 0; r < std::min(count_, kAhead); ++r)
        look(r);
    for (std::size_t r = 0; r < count_; ++r) {
        // Read before look() writes to the same slot: record 5 takes its hash from slot 5, then
        // record 21 puts its own there.
        const std::uint32_t hash = ahead[r % kAhead];
        if (r + kAhead < count_)
            look(r + kAhead);
        put(hash, r);
    }
}

const GameRecord* GameRecords::find(std::string_view key) const
{
    if (index_.empty())
        return nullptr;
    // Places hold the record number plus one, so 0 can mean free.
    const std::uint32_t r = index_[place(key, hashOf(key))];
    if (r == 0)
        return nullptr;
    const GameRecord& record = recordAt(r - 1);
    return record.empty() ? nullptr : &record;
}

void GameRecords::findEach(std::span<const std::string_view> keys, const GameRecord** found) const
{
    if (index_.empty()) {
        std::fill_n(found, keys.size(), nullptr);
        return;
    }
    // Three steps a key, each a few keys behind the one before: its place
    // asked for, then its record and where its key's bytes begin, then
    // those bytes; the look itself finds them at hand.
    constexpr std::size_t kStep = 8;
    // From a key's first step to its look 25 keys are under way at most, so 32 slots keep one from
    // overwriting another.
    constexpr std::size_t kRing = 4 * kStep;
    std::uint32_t hashes[kRing];
    std::uint32_t records[kRing];
    const std::size_t places = index_.size();
    const std::size_t count = keys.size();
    const auto asked = [&](std::size_t i) {
        const std::uint32_t hash = hashOf(keys[i]);
        hashes[i % kRing] = hash;
        const std::size_t at = firstPlace(hash, places);
        __builtin_prefetch(&index_[at]);
        __builtin_prefetch(&tags_[at]);
    };
    const auto placed = [&](std::size_t i) {
        const std::uint32_t hash = hashes[i % kRing];
        const std::size_t at = firstPlace(hash, places);
        // Only a guess at the first place, good enough to choose what to prefetch. place() below
        // makes the real decision, so a wrong guess costs time and not correctness.
        const std::uint32_t r = tags_[at] == tagOf(hash) ? index_[at] : 0;
        records[i % kRing] = r;
        if (r != 0) {
            __builtin_prefetch(&keyAt_[(r - 1) / kKeyStride]);
            __builtin_prefetch(&recordAt(r - 1));
        }
    };
    // The look steps from the key at every sixteenth to its own: every line up
    // to it, as far as keys of the usual length go.
    const std::size_t usual =
        count_ == 0 ? 0 : ((keys_.size() - 1) * kKeyBlockBytes + keys_.back().size()) / count_ + 1;
    const auto near = [&](std::size_t i) {
        if (const std::uint32_t r = records[i % kRing]; r != 0) {
            const std::size_t at = keyAt_[(r - 1) / kKeyStride];
            const char* from = keys_[at >> kKeyBlockBits].data() + (at & (kKeyBlockBytes - 1));
            // With keys of about 20 bytes, the sixth of its stride reaches 120 bytes, so the lines
            // at 0 and 64 are asked for. The cap keeps long keys from flooding the cache.
            const std::size_t reach = std::min<std::size_t>(((r - 1) % kKeyStride + 1) * usual, 512);
            for (std::size_t line = 0; line <= reach; line += 64)
                __builtin_prefetch(from + line);
        }
    };
    // The 24 extra rounds let the last keys pass through the later steps. In round 24, key 24 is
    // hashed, 16 placed, 8 has its bytes asked for and 0 is looked up.
    for (std::size_t i = 0; i < count + 3 * kStep; ++i) {
        if (i < count)
            asked(i);
        if (i >= kStep && i - kStep < count)
            placed(i - kStep);
        if (i >= 2 * kStep && i - 2 * kStep < count)
            near(i - 2 * kStep);
        if (i >= 3 * kStep && i - 3 * kStep < count) {
            const std::size_t k = i - 3 * kStep;
            const std::uint32_t r = index_[place(keys[k], hashes[k % kRing])];
            const GameRecord* record = r == 0 ? nullptr : &recordAt(r - 1);
            found[k] = record && !record->empty() ? record : nullptr;
        }
    }
}

const GameRecord& GameRecords::at(std::string_view key) const
{
    // A record that has been emptied throws as well, since find() passes over it.
    if (const GameRecord* record = find(key))
        return *record;
    throw std::out_of_range("no record of " + std::string(key));
}

GameRecords::Supplies::Supplies()
    : records([] { return std::make_unique<GameRecord[]>(kBlock); }, kSuppliedAhead),
      keys(
          [] {
              // Written once so that its pages are there; emptied, it keeps them.
              std::string block(kKeyBlockBytes, '\0');
              block.clear();
              return block;
          },
          kSuppliedAhead)
{
    hasher = std::thread([this] { hash(); });
}

GameRecords::Supplies::~Supplies()
{
    // Already joined when finish() ran. Otherwise the queued blocks are still hashed before the
    // thread ends, as destroying a running std::thread would terminate the program.
    if (hasher.joinable())
        finish({});
}

void GameRecords::Supplies::hash()
{
    std::unique_lock lock(mutex);
    for (;;) {
        filled.wait(lock, [this] { return ending || !blocks.empty(); });
        // Woken with nothing queued means `ending` is set, so blocks still waiting are worked off
        // before the thread leaves.
        if (blocks.empty())
            return;
        const std::string_view block = blocks.front();
        blocks.pop_front();
        // Hashing runs unlocked so that the appending thread can queue its next block meanwhile.
        // Blocks are taken first in, first out, which keeps the hashes in record order.
        lock.unlock();
        for (std::size_t at = 0; at < block.size();)
            hashes.push_back(hashOf(keyIn(block.data(), at)));
        lock.lock();
    }
}

void GameRecords::Supplies::filledBlock(std::string_view block)
{
    {
        const std::lock_guard lock(mutex);
        blocks.push_back(block);
    }
    filled.notify_one();
}

std::vector<std::uint32_t> GameRecords::Supplies::finish(std::string_view last)
{
    {
        const std::lock_guard lock(mutex);
        if (!last.empty())
            blocks.push_back(last);
        ending = true;
    }
    filled.notify_one();
    // Only after the join may this thread touch `hashes`, which the hasher fills without the lock.
    hasher.join();
    return std::move(hashes);
}

void GameRecords::append(std::string_view key, const GameRecord& record)
{
    if (count_ == kSuppliedFrom && !supplies_) {
        supplies_ = std::make_unique<Supplies>();
        // The last block fills on: it goes once it is full.
        for (std::size_t b = 0; b + 1 < keys_.size(); ++b)
            supplies_->filledBlock(keys_[b]);
    }
    add(key, record);
}

void GameRecords::add(std::string_view key, const GameRecord& record)
{
    // Lengths up to 254 take one byte; 255 marks a four-byte length after it, so a 300-byte key
    // takes 305 bytes.
    const bool shortKey = key.size() < 255;
    // Comes before keys_.back() is taken, because it may open a new block.
    const std::uint32_t at = keyRoom(key.size() + (shortKey ? 1 : 5));
    if (count_ % kKeyStride == 0)
        keyAt_.push_back(at);
    std::string& keys = keys_.back();
    if (shortKey) {
        keys.push_back(static_cast<char>(key.size()));
    } else {
        keys.push_back(static_cast<char>(255));
        const auto length = static_cast<std::uint32_t>(key.size());
        keys.append(reinterpret_cast<const char*>(&length), sizeof length);
    }
    keys.append(key);
    if (count_ % kBlock == 0) {
        std::optional<std::unique_ptr<GameRecord[]>> ready;
        if (supplies_)
            ready = supplies_->records.take();
        blocks_.push_back(ready ? std::move(*ready) : std::make_unique<GameRecord[]>(kBlock));
    }
    recordAt(count_) = record;
    ++count_;
    live_ += !record.empty();
}

void GameRecords::finishAppending()
{
    std::vector<std::uint32_t> hashes;
    if (supplies_) {
        // The last block was never full, so keyRoom() has not handed it over; without it the
        // hashes would fall short of the records.
        hashes = supplies_->finish(keys_.back());
        supplies_.reset();
    }
    // Shrinking may move the bytes, so it waits until the hasher is gone.
    if (!keys_.empty())
        keys_.back().shrink_to_fit();
    keys_.shrink_to_fit();
    keyAt_.shrink_to_fit();
    // Without a hasher, or when the numbers differ, rehash() reads the keys and hashes them
    // itself.
    rehash(placesFor(count_), hashes.size() == count_ ? &hashes : nullptr);
}

GameRecord& GameRecords::made(std::string_view key)
{
    if (index_.empty())
        rehash(placesFor(count_));
    const std::size_t hash = hashOf(key);
    std::size_t at = place(key, hash);
    // An emptied record is found here too and used again, so a key does not get a second one.
    if (index_[at] != 0)
        return recordAt(index_[at] - 1);
    add(key, {});
    // From 8 places the seventh record is one too many: room is made for 14, which gives 26
    // places. The new record is counted already, so rehash() places it and the search after it
    // finds it, the old `at` being void.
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
    // The hasher goes first, as the key blocks it reads are freed below.
    supplies_.reset();
    blocks_.clear();
    blocks_.shrink_to_fit();
    count_ = 0;
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<std::uint32_t>().swap(keyAt_);
    std::vector<std::string>().swap(keys_);
    std::vector<std::uint32_t>().swap(index_);
    std::vector<std::uint8_t>().swap(tags_);
    live_ = 0;
}

}  // namespace vdz
