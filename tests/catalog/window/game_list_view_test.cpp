// The game list keeps its selected game while it is listed: a batch of the
// folder's changes, small (row by row) or large (one reset), moves the
// selection with the game, and says so when the game left.
#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "catalog/collection/folder_changes.h"
#include "catalog/collection/game_listing.h"
#include "catalog/control/game_list_model.h"
#include "catalog/window/game_list_view.h"
#include "listed_games.h"
#include "temp_dir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vdz::test {
namespace {

namespace fs = std::filesystem;
using Event = DirectoryWatcher::Event;

class GameListSelection : public ::testing::Test {
public:
    void SetUp() override
    {
        for (int i = 0; i < kGames; ++i)
            dir_.write(nameOf(i));
        list_.games().setListing(GameListing::scan(dir_.path()));
    }
    static std::string nameOf(int n) { return "Game " + std::to_string(n) + ".gcs"; }
    static constexpr int kGames = 6000;

    // Renames the first `count` games in the folder and hands the list the
    // batch; the selected game is the one `selected` names beforehand.
    void renameFirst(int count, bool alsoRemoveSelected)
    {
        std::vector<Event> events;
        for (int i = 0; i < count; ++i) {
            const std::string from = nameOf(i);
            const std::string to = "Moved " + std::to_string(i) + ".gcs";
            fs::rename(dir_ / from, dir_ / to);
            events.push_back({Event::Kind::Renamed, from, to, false});
        }
        if (alsoRemoveSelected) {
            fs::remove(dir_ / selected_);
            events.push_back({Event::Kind::Removed, selected_, {}, false});
        }
        list_.games().apply(FolderChanges::gather(dir_.path(), events));
    }
    void select(const std::string& name)
    {
        selected_ = name;
        ASSERT_TRUE(list_.selectGame(static_cast<int>(*list_.games().listing().row(name))));
    }

    TempDir dir_;
    GameListView list_{nullptr};
    std::string selected_;
};

TEST_F(GameListSelection, ABatchKeepsTheSelectedGameOrSaysItLeft)
{
    const struct {
        const char* what;
        int renames;
        bool removeSelected;
        int resets;  // of the list's model: a large batch is one reset
    } cases[] = {
        {"a few renames", 10, false, 0},
        {"a few renames and the selected game removed", 10, true, 0},
        {"most games renamed", 5000, false, 1},
        {"most games renamed and the selected game removed", 5000, true, 1},
    };
    for (const auto& c : cases) {
        SetUp();
        select(nameOf(kGames - 1));
        QSignalSpy resets(&list_.games(), &QAbstractItemModel::modelReset);
        QSignalSpy left(&list_, &GameListView::selectedGameLeft);
        renameFirst(c.renames, c.removeSelected);
        EXPECT_EQ(resets.count(), c.resets) << c.what;
        EXPECT_EQ(test::listedGames(list_.games().listing()), test::listedGames(GameListing::scan(dir_.path())))
            << c.what;
        EXPECT_EQ(left.count(), c.removeSelected ? 1 : 0) << c.what;
        EXPECT_EQ(list_.selectedName(), c.removeSelected ? std::string() : selected_) << c.what;
        // Back as it was, for the next case.
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            fs::remove(entry.path());
    }
}

}  // namespace
}  // namespace vdz::test
