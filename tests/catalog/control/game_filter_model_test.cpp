// Under a find text, each change of the games updates only the rows it
// touches: the filter is never laid out again as a whole, and what it shows is
// what a fresh filter over the same games shows.
#include <QApplication>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "catalog/collection/folder_changes.h"
#include "catalog/collection/game_listing.h"
#include "catalog/control/game_filter_model.h"
#include "catalog/control/game_list_model.h"
#include "temp_dir.h"

#include <filesystem>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace vdz::test {
namespace {

std::vector<std::string> shownNames(const GameFilterModel& shown, const GameListModel& games)
{
    std::vector<std::string> names;
    for (int row = 0; row < shown.rowCount(); ++row)
        names.emplace_back(games.name(shown.sourceRow(row)));
    return names;
}

// What a filter made now over the same games shows.
std::vector<std::string> freshlyFiltered(GameListModel& games, const QString& text)
{
    GameFilterModel fresh(games, nullptr);
    fresh.setFilterText(text);
    return shownNames(fresh, games);
}

// The games of a real folder; each change is made there first, then told to
// the list as the folder follower tells it.
class FilterChanges : public ::testing::Test {
public:
    FilterChanges() : shown_(games_, nullptr)
    {
        for (int i = 0; i < 300; ++i)
            dir_.write(nameOf(i));
        games_.setListing(GameListing::scan(dir_.path()));
        shown_.prepare(true);
        shown_.setFilterText(QStringLiteral("7"));
    }
    static std::string nameOf(int n) { return "Game " + std::to_string(n) + ".gcs"; }

    void rename(const std::string& from, const std::string& to)
    {
        std::filesystem::rename(dir_ / from, dir_ / to);
        tell({DirectoryWatcher::Event::Kind::Renamed, from, to, false});
    }
    void add(const std::string& name)
    {
        dir_.write(name);
        tell({DirectoryWatcher::Event::Kind::Added, name, {}, false});
    }
    void remove(const std::string& name)
    {
        std::filesystem::remove(dir_ / name);
        tell({DirectoryWatcher::Event::Kind::Removed, name, {}, false});
    }
    void tell(DirectoryWatcher::Event event) { games_.apply(FolderChanges::gather(dir_.path(), {std::move(event)})); }

    TempDir dir_;
    GameListModel games_{nullptr};
    GameFilterModel shown_;
};

TEST_F(FilterChanges, EachChangeTouchesOnlyItsRowsAndShowsWhatAFreshFilterShows)
{
    QSignalSpy relayouts(&shown_, &QAbstractItemModel::layoutChanged);
    QSignalSpy resets(&shown_, &QAbstractItemModel::modelReset);
    QSignalSpy moved(&shown_, &QAbstractItemModel::rowsMoved);
    QSignalSpy inserted(&shown_, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&shown_, &QAbstractItemModel::rowsRemoved);

    std::mt19937 random(22);
    std::set<int> present;
    for (int i = 0; i < 300; ++i)
        present.insert(i);
    int next = 300;
    auto any = [&] {
        auto at = present.begin();
        std::advance(at, static_cast<long>(random() % present.size()));
        return *at;
    };
    for (int step = 0; step < 3000; ++step) {
        // A game the view has selected, as a persistent index does.
        const int watched = any();
        const std::optional<int> watchedRow = shown_.rowOf(static_cast<int>(*games_.listing().row(nameOf(watched))));
        const QPersistentModelIndex selected(watchedRow ? shown_.index(*watchedRow) : QModelIndex());

        const int kind = static_cast<int>(random() % 4);
        int renamedTo = -1;
        if (kind <= 1) {  // a rename, within the list or far across it
            const int from = watched;
            renamedTo = next++;
            rename(nameOf(from), nameOf(renamedTo));
            present.erase(from);
            present.insert(renamedTo);
        } else if (kind == 2) {
            add(nameOf(next));
            present.insert(next++);
        } else if (const int gone = any(); gone != watched) {
            remove(nameOf(gone));
            present.erase(gone);
        }
        ASSERT_EQ(shownNames(shown_, games_), freshlyFiltered(games_, QStringLiteral("7"))) << "step " << step;
        // The selected game keeps its row's identity while it is shown.
        if (selected.isValid()) {
            const std::string name = renamedTo >= 0 ? nameOf(renamedTo) : nameOf(watched);
            EXPECT_EQ(games_.name(shown_.sourceRow(selected.row())), name) << "step " << step;
        }
    }
    EXPECT_EQ(relayouts.count(), 0);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_GT(moved.count(), 100);
    EXPECT_GT(inserted.count(), 100);
    EXPECT_GT(removed.count(), 100);
}

TEST_F(FilterChanges, ARenameMovesOneRowAmongTheShownOnes)
{
    const struct {
        const char* from;
        const char* to;
        int movedRows;  // rowsMoved signals
        int insertedRows;
        int removedRows;
    } cases[] = {
        {"Game 17.gcs", "Game 18 7.gcs", 0, 0, 0},    // moves in the list, not among the shown
        {"Game 27.gcs", "Game 2997.gcs", 1, 0, 0},    // shown before and after, far down
        {"Game 2997.gcs", "A game.gcs", 1, 0, 1},     // up to the top, then no longer shown
        {"Game 3.gcs", "Game 2787.gcs", 0, 1, 0},     // not shown before, shown after
        {"Game 4.gcs", "Game 299999.gcs", 0, 0, 0},   // not shown either way
        {"Game 2787.gcs", "Game 71 b.gcs", 1, 0, 0},  // up from the bottom
    };
    for (const auto& c : cases) {
        QSignalSpy relayouts(&shown_, &QAbstractItemModel::layoutChanged);
        QSignalSpy moved(&shown_, &QAbstractItemModel::rowsMoved);
        QSignalSpy inserted(&shown_, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&shown_, &QAbstractItemModel::rowsRemoved);
        rename(c.from, c.to);
        EXPECT_EQ(relayouts.count(), 0) << c.from;
        EXPECT_EQ(moved.count(), c.movedRows) << c.from;
        EXPECT_EQ(inserted.count(), c.insertedRows) << c.from;
        EXPECT_EQ(removed.count(), c.removedRows) << c.from;
        EXPECT_EQ(shownNames(shown_, games_), freshlyFiltered(games_, QStringLiteral("7"))) << c.from;
    }
}

}  // namespace
}  // namespace vdz::test
