// An order made off the window's thread ends up as one made on it after
// everything that changed meanwhile; the list shows no rows in another order
// until it comes, a game asked for meanwhile is selected then, and a list
// closed meanwhile leaves no thread running and holds nothing.
#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <gtest/gtest.h>

#include "background_threads.h"
#include "catalog/collection/game_listing.h"
#include "catalog/collection/library_store.h"
#include "catalog/collection/natural_order.h"
#include "catalog/collection/play_history.h"
#include "catalog/control/game_filter_model.h"
#include "catalog/control/game_list_model.h"
#include "catalog/control/game_order_model.h"
#include "catalog/control/game_sort.h"
#include "catalog/window/game_list_view.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vdz::test {
namespace {

// An order is started on a worker thread over made-up games and plays, something is changed or
// closed while it is pending, and the test then waits with events running until it has come. The
// rows are compared with those of a second set of models that orders the same games and records at
// once on the calling thread, so no expected order is written out by hand. The history is handed
// to the models by address, so it has to outlive them: it is declared before them, or reset after
// them.
std::string nameOf(int n)
{
    return "Game " + std::to_string(n) + ".gcs";
}

// `count` games in natural order, every `skip`th left out (none at 0).
GameListing listingOf(int count, int skip = 0)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        // The test for 0 comes first, as i % 0 is undefined. With skip 3 the games 0, 3, 6 and so
        // on are left out: of 20000 games 13333 stay.
        if (skip == 0 || i % skip != 0)
            names.push_back(nameOf(i));
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return NaturalOrder::less(a, b); });
    GameListing listing;
    for (const std::string& name : names)
        listing.insertGame(listing.gameCount(), name);
    return listing;
}

// A record for every game, the orders' keys spread and often tied.
PlayHistory historyOf(int count)
{
    PlayHistory::Records records;
    for (int i = 0; i < count; ++i) {
        records.change(LibraryStore::key(nameOf(i)), [i, count](GameRecord& record) {
            record.favourite = i % 5 == 0;
            record.timesPlayed = 1 + i % 7;
            // 7919 shares no factor with 20000 or 300000, so each game gets its own time, while
            // the other keys repeat. Of 20000 games, Game 3 gets 1,000,003,757. The product passes
            // the range of a 32-bit int for the larger count, hence the wider type.
            record.lastPlayed = 1'000'000'000 + (static_cast<long long>(i) * 7919) % count;
            record.secondsPlayed = 60 * (1 + i % 11);
        });
    }
    PlayHistory history;
    history.assign(std::move(records));
    return history;
}

const GameSort& sortOf(const char* setting)
{
    return *GameSort::withSetting(setting);
}

// The models under the list, as the list builds them.
struct Ordered {
    // Built from top to bottom and destroyed in reverse: the filter refers to the games, and the
    // order to both.
    GameListModel games{nullptr};
    GameFilterModel found{games, nullptr};
    GameOrderModel ordered{found, games, nullptr};

    std::vector<std::string> names() const
    {
        std::vector<std::string> shown;
        for (int row = 0; row < ordered.rowCount(); ++row)
            shown.emplace_back(games.name(found.sourceRow(ordered.foundRow(row))));
        return shown;
    }
};

bool arrived(const GameOrderModel& ordered)
{
    QDeadlineTimer deadline(10000);
    // Polled with qWait rather than a plain sleep, so this thread keeps handling events meanwhile.
    // After 10 s it gives up and returns false.
    while (ordered.ordering() && !deadline.hasExpired())
        QTest::qWait(2);
    return !ordered.ordering();
}

// What an order made on the window's thread, over the same games and records, shows.
std::vector<std::string> madeHere(const Ordered& like, const PlayHistory& history)
{
    Ordered here;
    // Games, sort and the favourites switch are taken from the list as it is now, after the change
    // under test. The off-thread limit is left at its default, which has to lie above kGames for
    // the order to be made at once.
    here.games.setListing(like.games.listing());
    here.ordered.setHistory(&history);
    here.ordered.setOrder(like.ordered.order());
    here.ordered.setFavouritesOnly(like.ordered.favouritesOnly());
    EXPECT_FALSE(here.ordered.ordering());
    return here.names();
}

constexpr int kGames = 20000;

TEST(OrderOffThread, AChangeWhileTheOrderIsMadeEndsUpAsIfMadeAfterIt)
{
    const struct {
        const char* what;
        const char* sort;
        // Runs while the order is pending. A case that alters the history must also tell the order
        // model, by key for one record or as a whole.
        std::function<void(Ordered&, PlayHistory&)> change;
    } cases[] = {
        {"nothing", "last-played", [](Ordered&, PlayHistory&) {}},
        {"a favourite marked", "favourites-first",
         [](Ordered& list, PlayHistory& history) {
             // Game 3 is no favourite beforehand, as 3 % 5 is not 0, so this is a real change.
             history.setFavourite(nameOf(3), true);
             list.ordered.recordChanged(LibraryStore::key(nameOf(3)));
         }},
        {"a play recorded", "last-played",
         [](Ordered& list, PlayHistory& history) {
             // Later than any time historyOf gives, the latest being 1,000,019,999.
             history.addPlay(nameOf(11), 2'000'000'000, 600);
             list.ordered.recordChanged(LibraryStore::key(nameOf(11)));
         }},
        {"every play forgotten", "most-played",
         [](Ordered& list, PlayHistory& history) {
             history.forgetAll(false);
             list.ordered.historyChanged();
         }},
        {"another sort chosen", "last-played",
         [](Ordered& list, PlayHistory&) { list.ordered.setOrder(sortOf("most-played")); }},
        {"favourites only on", "favourites-first",
         [](Ordered& list, PlayHistory&) { list.ordered.setFavouritesOnly(true); }},
        {"by name chosen", "most-played",
         [](Ordered& list, PlayHistory&) { list.ordered.setOrder(GameSort::byName()); }},
        {"the games listed again, fewer", "most-played",
         [](Ordered& list, PlayHistory&) { list.games.setListing(listingOf(kGames, 3)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayHistory history = historyOf(kGames);
        Ordered list;
        // From one game on the order goes to the thread, so the size of the list does not decide
        // it.
        list.ordered.setOrderOffThreadFrom(1);
        list.ordered.setHistory(&history);
        list.ordered.setOrder(sortOf(c.sort));
        // The games come with the stored order: none shown until it is made.
        list.games.setListing(listingOf(kGames));
        ASSERT_TRUE(list.ordered.ordering());
        EXPECT_EQ(list.ordered.rowCount(), 0);
        c.change(list, history);
        ASSERT_TRUE(arrived(list.ordered));
        EXPECT_EQ(list.names(), madeHere(list, history));
    }
}

TEST(OrderOffThread, AnotherOrderMadeFromNothingKeepsTheRowsShownUntilItComes)
{
    PlayHistory history = historyOf(kGames);
    Ordered list;
    list.ordered.setOrderOffThreadFrom(1);
    list.games.setListing(listingOf(kGames));
    list.ordered.setHistory(&history);
    const std::vector<std::string> byName = list.names();
    list.ordered.setOrder(sortOf("most-played"));
    ASSERT_TRUE(list.ordered.ordering());
    EXPECT_EQ(list.names(), byName);
    // A favourite marked meanwhile goes into the order still being made.
    history.setFavourite(nameOf(7), true);
    list.ordered.recordChanged(LibraryStore::key(nameOf(7)));
    list.ordered.setOrder(sortOf("favourites-first"));
    ASSERT_TRUE(arrived(list.ordered));
    EXPECT_EQ(list.names(), madeHere(list, history));
    // Kept now: going back sorts nothing again.
    list.ordered.setOrder(GameSort::byName());
    list.ordered.setOrder(sortOf("favourites-first"));
    // Asked without any wait in between, so an order being made again would show here.
    EXPECT_FALSE(list.ordered.ordering());
    EXPECT_EQ(list.names(), madeHere(list, history));
}

TEST(OrderOffThread, AGameSelectedWhileTheOrderIsMadeIsSelectedWhenItComes)
{
    PlayHistory history = historyOf(kGames);
    GameListView view(nullptr);
    view.ordered().setOrderOffThreadFrom(1);
    view.setHistory(&history);
    view.ordered().setOrder(sortOf("most-played"));
    view.games().setListing(listingOf(kGames));
    ASSERT_TRUE(view.ordered().ordering());
    const std::string wanted = nameOf(4242);
    // selectGame takes a row of the listing, not of the view, so it can accept a game that has no
    // row on show yet.
    ASSERT_TRUE(view.selectGame(static_cast<int>(*view.games().listing().row(wanted))));
    EXPECT_FALSE(view.selectedGame());
    ASSERT_TRUE(arrived(view.ordered()));
    EXPECT_EQ(view.selectedName(), wanted);
    Ordered here;
    here.games.setListing(view.games().listing());
    here.ordered.setHistory(&history);
    here.ordered.setOrder(sortOf("most-played"));
    ASSERT_EQ(view.ordered().rowCount(), kGames);
    for (const int row : {0, 1, kGames / 2, kGames - 1})
        EXPECT_EQ(std::string(view.games().name(view.gameAt(row))), here.names()[static_cast<std::size_t>(row)]);
}

TEST(OrderOffThread, AListClosedWhileItsOrderIsMadeLeavesNoThreadAndHoldsNothing)
{
    // Large enough to go off the thread by the default limit, which is not lowered here, and to
    // give the worker plenty to do when the models go.
    constexpr int kMany = 300000;
    const int before = backgroundThreads();
    auto history = std::make_unique<PlayHistory>(historyOf(kMany));
    auto list = std::make_unique<Ordered>();
    list->ordered.setHistory(history.get());
    list->ordered.setOrder(sortOf("last-played"));
    list->games.setListing(listingOf(kMany));
    ASSERT_TRUE(list->ordered.ordering());
    // Weak pointers watch without holding: they expire once the models, the history and the worker
    // have all let go.
    const std::weak_ptr<const GameListing> listing = list->games.sharedListing();
    const std::weak_ptr<const PlayHistory::Records> records = history->shared();
    // The models go first, as they still point at the history.
    list.reset();
    history.reset();
    QDeadlineTimer deadline(10000);
    while ((backgroundThreads() > before || !listing.expired() || !records.expired()) && !deadline.hasExpired())
        QTest::qWait(5);
    EXPECT_EQ(backgroundThreads(), before);
    EXPECT_TRUE(listing.expired());
    EXPECT_TRUE(records.expired());
}

}  // namespace
}  // namespace vdz::test
