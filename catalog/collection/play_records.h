#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace vdz {

// What the catalog keeps of one game.
struct PlayRecord {
    bool favourite = false;
    std::int32_t timesPlayed = 0;  // a count the store's larger numbers are held to
    std::int64_t lastPlayed = 0;   // seconds since 1970 (UTC); 0: never
    std::int64_t secondsPlayed = 0;

    bool empty() const { return !favourite && timesPlayed == 0 && lastPlayed == 0 && secondsPlayed == 0; }
    bool operator==(const PlayRecord&) const = default;
};

// The records by key, flat: the keys in one buffer, the records in blocks
// (so a record found stays where it is while others are added), and an
// open-addressed index of record numbers. A million records cost a few
// allocations, not a million. A record emptied stays in its place, found as
// none; only clear() gives the room back.
class PlayRecords {
public:
    // Nothing when the key has no record, or an empty one.
    const PlayRecord* find(std::string_view key) const;
    // Changes the record of `key`, made (empty) first when there is none.
    template <typename F>
    void change(std::string_view key, F&& f)
    {
        PlayRecord& record = made(key);
        const bool held = !record.empty();
        f(record);
        live_ += static_cast<std::size_t>(!record.empty()) - static_cast<std::size_t>(held);
    }
    // Throws std::out_of_range when there is no record.
    const PlayRecord& at(std::string_view key) const;
    std::size_t count(std::string_view key) const { return find(key) ? 1 : 0; }
    // Records that hold something.
    std::size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }
    void clear();
    // Many records at once, each key given once and none there before (the
    // store's rows): added without looking, found once finishAppending() ran.
    void append(std::string_view key, const PlayRecord& record);
    void finishAppending();

    // Every record that holds something, in the order they were made.
    template <typename F>
    void forEach(F&& f) const
    {
        for (std::size_t r = 0; r < records_.size(); ++r) {
            if (!records_[r].empty())
                f(keyOf(r), records_[r]);
        }
    }
    // Every record that holds something, each changed as f likes.
    template <typename F>
    void changeEach(F&& f)
    {
        for (std::size_t r = 0; r < records_.size(); ++r) {
            if (!records_[r].empty()) {
                f(keyOf(r), records_[r]);
                live_ -= records_[r].empty();
            }
        }
    }

private:
    PlayRecord& made(std::string_view key);
    std::string_view keyOf(std::size_t record) const;
    // Where `key` is in the index, or the free place it would take.
    std::size_t place(std::string_view key, std::size_t hash) const;
    void rehash(std::size_t places);

    std::deque<PlayRecord> records_;
    std::vector<std::uint32_t> keyAt_;  // where each record's key starts in keys_
    std::string keys_;                  // each key: its length (one byte, or 255 and four more), then it
    std::vector<std::uint32_t> index_;  // record number + 1; 0: free
    std::size_t live_ = 0;              // records that hold something
};

}  // namespace vdz
