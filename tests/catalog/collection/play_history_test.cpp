/*
 * Plays and favourite marks are fed to a history held in memory, and the records are read back
 * through names in another case, so one game must keep one record however it is spelt.
 */
#include "catalog/collection/play_history.h"

#include <gtest/gtest.h>

namespace vdz {
namespace {

TEST(PlayHistory, OnlyRunsOfSomeSecondsCountAndTheirTimeAddsUp)
{
    struct Run {
        std::int64_t startedAt;
        std::int64_t seconds;
        bool counted;
    };
    const Run runs[] = {
        {1000, 0, false},
        {2000, PlayHistory::kShortestPlaySeconds - 1, false},
        {3000, PlayHistory::kShortestPlaySeconds, true},
        {9000, 3600, true},
        {5000, 600, true},  // an older run ending late keeps the latest start
    };
    PlayHistory history;
    for (const Run& run : runs)
        EXPECT_EQ(history.addPlay("Sonic.gcs", run.startedAt, run.seconds), run.counted) << run.seconds;
    const GameRecord* record = history.find("SONIC.GCS");
    ASSERT_NE(record, nullptr);
    // The two short runs add neither to the count nor to the time: three plays remain, and 9000
    // stays the latest start although the run from 5000 was added after it.
    EXPECT_EQ(*record, (GameRecord{false, 3, 9000, PlayHistory::kShortestPlaySeconds + 3600 + 600}));
}

TEST(PlayHistory, ForgettingKeepsFavouritesUnlessTheyGoToo)
{
    PlayHistory history;
    history.setFavourite("a.gcs", true);
    history.addPlay("A.GCS", 10, 100);
    history.addPlay("b.gcs", 10, 100);
    history.addPlay("c.gcs", 10, 100);
    history.setFavourite("c.gcs", true);

    history.forget("B.gcs");
    EXPECT_EQ(history.find("b.gcs"), nullptr);
    history.forgetAll(false);
    ASSERT_NE(history.find("a.gcs"), nullptr);
    // The mark survives but the play is wiped, leaving the other fields at their defaults.
    EXPECT_EQ(*history.find("a.gcs"), (GameRecord{true}));
    EXPECT_EQ(history.records().size(), 2u);
    history.forgetAll(true);
    EXPECT_TRUE(history.records().empty());

    // A record with no plays goes away once its mark is taken off.
    history.setFavourite("d.gcs", true);
    history.setFavourite("D.GCS", false);
    EXPECT_TRUE(history.records().empty());
}

}  // namespace
}  // namespace vdz
