#include "catalog/collection/game_records.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vdz {
namespace {

std::string keyOf(int n)
{
    return "GAME" + std::to_string(n) + ".GCS";
}

// The store's rows appended, then records made and changed one by one past
// several growths of the index: every key finds its own record, and a record
// found stays where it is.
TEST(GameRecords, AppendedAndMadeRecordsAreFoundAndStayPut)
{
    GameRecords records;
    std::map<std::string, GameRecord> expected;
    for (int n = 0; n < 1000; ++n) {
        const GameRecord record{n % 3 == 0, n + 1, 1'700'000'000 + n, 60L * n};
        records.append(keyOf(n), record);
        expected[keyOf(n)] = record;
    }
    records.finishAppending();
    const GameRecord* first = records.find(keyOf(0));
    ASSERT_NE(first, nullptr);
    for (int n = 500; n < 5000; ++n) {
        records.change(keyOf(n), [](GameRecord& record) { ++record.timesPlayed; });
        ++expected[keyOf(n)].timesPlayed;
    }
    EXPECT_EQ(records.find(keyOf(0)), first);
    EXPECT_EQ(records.size(), expected.size());
    for (const auto& [key, record] : expected)
        ASSERT_EQ(records.at(key), record) << key;
    std::size_t seen = 0;
    records.forEach([&](std::string_view key, const GameRecord& record) {
        ++seen;
        EXPECT_EQ(expected.at(std::string(key)), record);
    });
    EXPECT_EQ(seen, expected.size());
}

TEST(GameRecords, KeysOfAnyLengthAndEmptiedRecords)
{
    const struct {
        const char* what;
        std::string key;
    } cases[] = {
        {"empty", ""},
        {"one byte", "A"},
        {"254 bytes, the longest short length", std::string(254, 'B')},
        {"255 bytes, the first long length", std::string(255, 'C')},
        {"a long one from a hostile file", std::string(70'000, 'D')},
        {"bytes of any value", std::string("\xff\x00\x01.GCS", 7)},
    };
    GameRecords records;
    EXPECT_EQ(records.find("NONE"), nullptr);  // nothing yet, no index
    for (const auto& c : cases)
        records.change(c.key, [](GameRecord& record) { record.favourite = true; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(records.find(c.key), nullptr);
        EXPECT_TRUE(records.at(c.key).favourite);
        EXPECT_EQ(records.count(c.key + "X"), 0u);
    }
    // Emptied, a record is no record; made again, it is the same one.
    const GameRecord* kept = records.find("A");
    records.change("A", [](GameRecord& record) { record = GameRecord{}; });
    EXPECT_EQ(records.find("A"), nullptr);
    EXPECT_EQ(records.count("A"), 0u);
    EXPECT_THROW(static_cast<void>(records.at("A")), std::out_of_range);
    EXPECT_EQ(records.size(), std::size(cases) - 1);
    records.change("A", [](GameRecord& record) { record.timesPlayed = 1; });
    EXPECT_EQ(records.find("A"), kept);
    EXPECT_EQ(records.size(), std::size(cases));
    // Each changed at once, the emptied ones no longer counted.
    records.changeEach([](std::string_view key, GameRecord& record) {
        if (key.size() > 1)
            record = GameRecord{};
    });
    EXPECT_EQ(records.size(), 2u);
    EXPECT_EQ(records.find(cases[3].key), nullptr);
    records.clear();
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(records.find(cases[2].key), nullptr);
}

// As many as a large library's rows, in no order, keys of every length among
// them (one longer than a block of keys halfway) and keys that differ only in
// case: each is found as it was given, and they are walked in that order.
TEST(GameRecords, ManyAppendedRowsOfAnyKeyAreEachFoundAndWalkedInOrder)
{
    std::vector<std::pair<std::string, GameRecord>> rows;
    for (int n = 0; n < 60'000; ++n) {
        std::string key = keyOf(n * 7919 % 60'000);
        if (n % 1000 == 1)
            key = std::string(250 + n % 10, 'L') + key;  // short and long lengths both
        if (n % 500 == 2)
            key = "twin" + std::to_string(n) + ".gcs";  // its upper-case twin comes next
        if (n % 500 == 3)
            key = "TWIN" + std::to_string(n - 1) + ".GCS";
        if (n == 30'000)
            key = std::string(70'000, 'D');
        rows.emplace_back(key, GameRecord{n % 7 == 0, n % 5, 1'700'000'000 + n, n});
    }
    rows.emplace_back("", GameRecord{true});
    GameRecords records;
    for (const auto& [key, record] : rows)
        records.append(key, record);
    records.finishAppending();

    for (const auto& [key, record] : rows) {
        const GameRecord* found = records.find(key);
        ASSERT_NE(found, nullptr) << key.substr(0, 40);
        ASSERT_EQ(*found, record) << key.substr(0, 40);
    }
    EXPECT_EQ(records.size(), rows.size());
    EXPECT_EQ(records.find("GAME60000.GCS"), nullptr);
    EXPECT_EQ(records.find("Twin2.gcs"), nullptr);
    std::size_t next = 0;
    records.forEach([&](std::string_view key, const GameRecord&) { ASSERT_EQ(key, rows[next++].first); });
    EXPECT_EQ(next, rows.size());
    // Made one by one after them: found beside them.
    records.change("NEW.GCS", [](GameRecord& record) { record.favourite = true; });
    EXPECT_TRUE(records.at("NEW.GCS").favourite);
    EXPECT_EQ(records.at(rows[12'345].first), rows[12'345].second);
}

// Records left half-appended (a read that failed) are dropped, replaced or
// copied whole, whatever is still being made beside them.
TEST(GameRecords, RecordsLeftHalfAppendedCanBeDroppedReplacedOrCopied)
{
    const auto halfAppended = [] {
        GameRecords records;
        for (int n = 0; n < 40'000; ++n)
            records.append(keyOf(n), GameRecord{true});
        return records;
    };
    {
        GameRecords dropped = halfAppended();
    }
    GameRecords replaced = halfAppended();
    replaced = GameRecords();
    EXPECT_TRUE(replaced.empty());
    GameRecords cleared = halfAppended();
    cleared.clear();
    EXPECT_EQ(cleared.find(keyOf(1)), nullptr);
    GameRecords moved = halfAppended();
    GameRecords copy = moved;
    moved.finishAppending();
    copy.finishAppending();
    EXPECT_EQ(moved.size(), 40'000u);
    EXPECT_EQ(copy.size(), 40'000u);
    EXPECT_TRUE(copy.at(keyOf(39'999)).favourite);
}

// Many keys at once, in any order, found as each alone: records appended and
// made, emptied ones, keys of every length, keys that have none, repeated.
TEST(GameRecords, ManyFoundAtOnceAsEachAlone)
{
    GameRecords records;
    std::vector<std::string> keys;
    std::vector<std::string_view> asked;
    std::vector<const GameRecord*> found(1, nullptr);
    records.findEach(asked, found.data());  // none asked, no index yet
    keys.push_back("GAME1.GCS");
    asked.push_back(keys.back());
    records.findEach(asked, found.data());
    EXPECT_EQ(found[0], nullptr);

    keys.clear();
    for (int n = 0; n < 3000; ++n) {
        records.append(keyOf(n), GameRecord{false, n % 7 == 0 ? 0 : n, 0, 0});  // every seventh empty
        keys.push_back(keyOf(n));
        keys.push_back(keyOf(n) + "X");  // none
    }
    records.finishAppending();
    for (const std::size_t length : {0, 1, 254, 255, 70'000}) {
        keys.emplace_back(length, 'L');
        records.change(keys.back(), [](GameRecord& record) { record.favourite = true; });
    }
    for (std::size_t k = 0; k < keys.size(); k += 3)
        keys.push_back(keys[keys.size() - 1 - k]);  // asked again, far from the first time
    asked.assign(keys.begin(), keys.end());
    found.assign(asked.size(), nullptr);
    records.findEach(asked, found.data());
    std::size_t some = 0;
    for (std::size_t k = 0; k < asked.size(); ++k) {
        ASSERT_EQ(found[k], records.find(asked[k])) << k << ": " << asked[k].substr(0, 20);
        some += found[k] != nullptr;
    }
    EXPECT_GT(some, 3000u);
}

}  // namespace
}  // namespace vdz
