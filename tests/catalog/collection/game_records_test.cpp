#include "catalog/collection/game_records.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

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

}  // namespace
}  // namespace vdz
