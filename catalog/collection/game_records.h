#pragma once

#include "catalog/collection/block_supply.h"

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vdz {

// What the library keeps of one game, in memory: its favourite mark and its
// plays' totals. The game's other parts, its sessions and its own switch
// values, are kept under the same key: the sessions on disk, read when they
// are shown, the switches beside (few games have any). On disk the game has one
// row for all of its parts, and it goes only when none of them holds anything.
struct GameRecord {
    bool favourite = false;
    std::int32_t timesPlayed = 0;  // a count the store's larger numbers are held to
    std::int64_t lastPlayed = 0;   // seconds since 1970 (UTC); 0: never
    std::int64_t secondsPlayed = 0;

    bool empty() const { return !favourite && timesPlayed == 0 && lastPlayed == 0 && secondsPlayed == 0; }
    bool operator==(const GameRecord&) const = default;
};

// The records by key, flat: the keys one after another in blocks of bytes
// (where every sixteenth begins is kept), the records in blocks (so a record
// found stays where it is while others are added, and nothing is copied as
// they grow), and an open-addressed index of record numbers. A million records
// cost a few hundred allocations, not a million. A record emptied stays in its
// place, found as none; only clear() gives the room back.
class GameRecords {
public:
    GameRecords() = default;
    GameRecords(const GameRecords& other);
    GameRecords& operator=(const GameRecords& other);
    GameRecords(GameRecords&&) noexcept = default;
    GameRecords& operator=(GameRecords&& other) noexcept;
    ~GameRecords();

    // Nothing when the key has no record, or an empty one.
    const GameRecord* find(std::string_view key) const;
    // find() of many keys at once, found[i] for keys[i]: far apart as their
    // places are, each is asked for a few keys ahead of its look.
    void findEach(std::span<const std::string_view> keys, const GameRecord** found) const;
    // Changes the record of `key`, made (empty) first when there is none.
    template <typename F>
    void change(std::string_view key, F&& f)
    {
        GameRecord& record = made(key);
        const bool held = !record.empty();
        f(record);
        live_ += static_cast<std::size_t>(!record.empty()) - static_cast<std::size_t>(held);
    }
    // Throws std::out_of_range when there is no record.
    const GameRecord& at(std::string_view key) const;
    std::size_t count(std::string_view key) const { return find(key) ? 1 : 0; }
    // Records that hold something.
    std::size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }
    void clear();
    // Many records at once, each key given once and none there before (the
    // store's rows): added without looking, found once finishAppending() ran.
    // Past the first few thousand, their room is made ready beside.
    void append(std::string_view key, const GameRecord& record);
    void finishAppending();

    // Every record that holds something, in the order they were made.
    template <typename F>
    void forEach(F&& f) const
    {
        walk([&](std::string_view key, GameRecord& record) {
            if (!record.empty())
                f(key, static_cast<const GameRecord&>(record));
        });
    }
    // Every record that holds something, each changed as f likes.
    template <typename F>
    void changeEach(F&& f)
    {
        walk([&](std::string_view key, GameRecord& record) {
            if (!record.empty()) {
                f(key, record);
                live_ -= record.empty();
            }
        });
    }

private:
    static constexpr std::size_t kBlock = 1024;  // records a block
    static constexpr std::size_t kKeyStride = 16;
    // Bytes of keys a block; a longer key has a block of its own. Where a
    // key starts: its block's number above these bits, the place in it below.
    static constexpr int kKeyBlockBits = 16;
    static constexpr std::size_t kKeyBlockBytes = std::size_t{1} << kKeyBlockBits;

    // Records appended before the room for more is made ready on a thread.
    static constexpr std::size_t kSuppliedFrom = 16384;
    static constexpr std::size_t kSuppliedAhead = 8;  // blocks of each kind

    GameRecord& made(std::string_view key);
    void add(std::string_view key, const GameRecord& record);
    GameRecord& recordAt(std::size_t record) const { return blocks_[record / kBlock][record % kBlock]; }
    std::string_view keyOf(std::size_t record) const;
    // The key that starts at `at` in a block of keys; `at` moves past it.
    static std::string_view keyIn(const char* block, std::size_t& at)
    {
        const char* from = block + at;
        std::size_t length = static_cast<unsigned char>(*from++);
        if (length == 255) {
            std::uint32_t longer = 0;
            std::memcpy(&longer, from, sizeof longer);
            from += sizeof longer;
            length = longer;
        }
        at = static_cast<std::size_t>(from - block) + length;
        return {from, length};
    }
    // The key that starts at `at`, and where the next one starts.
    std::string_view keyFrom(std::size_t& at) const
    {
        const std::size_t block = at >> kKeyBlockBits;
        const std::string& bytes = keys_[block];
        std::size_t next = at & (kKeyBlockBytes - 1);
        const std::string_view key = keyIn(bytes.data(), next);
        at = next < bytes.size() ? (block << kKeyBlockBits) + next : (block + 1) << kKeyBlockBits;
        return key;
    }
    // Room for a key of `bytes` (its length included) at the end; where it starts.
    std::uint32_t keyRoom(std::size_t bytes);
    // Every record with its key, in order, the keys read one after another.
    template <typename F>
    void walk(F&& f) const
    {
        std::size_t at = 0;
        for (std::size_t r = 0; r < count_; ++r) {
            const std::string_view key = keyFrom(at);
            f(key, recordAt(r));
        }
    }
    // Where `key` is in the index, or the free place it would take.
    std::size_t place(std::string_view key, std::size_t hash) const;
    // The index made anew, from each key's hash where they are at hand.
    void rehash(std::size_t places, const std::vector<std::uint32_t>* hashes = nullptr);
    void put(std::uint32_t hash, std::size_t record);

    std::vector<std::unique_ptr<GameRecord[]>> blocks_;
    std::size_t count_ = 0;  // records made, empty ones too
    // Each key: its length (one byte, or 255 and four more), then it; none across two blocks.
    std::vector<std::string> keys_;
    std::vector<std::uint32_t> keyAt_;  // where the keys of records 0, 16, 32... start
    std::vector<std::uint32_t> index_;  // record number + 1; 0: free
    std::vector<std::uint8_t> tags_;    // a few bits of each placed key's hash: most other keys pass unread
    std::size_t live_ = 0;              // records that hold something
    // While many are appended: blocks of each kind made ready, and the
    // hashes of the keys in each block filled worked out, all beside.
    struct Supplies {
        BlockSupply<std::unique_ptr<GameRecord[]>> records;
        BlockSupply<std::string> keys;
        std::mutex mutex;
        std::condition_variable filled;
        std::deque<std::string_view> blocks;  // under mutex: filled, not hashed yet
        bool ending = false;                  // under mutex: the last block is in
        std::vector<std::uint32_t> hashes;    // the hasher's until it ends
        std::thread hasher;                   // last: it starts once the rest is made

        Supplies();
        ~Supplies();
        void hash();
        void filledBlock(std::string_view block);
        // Every key's hash, the last block's too.
        std::vector<std::uint32_t> finish(std::string_view last);
    };
    std::unique_ptr<Supplies> supplies_;
};

}  // namespace vdz
