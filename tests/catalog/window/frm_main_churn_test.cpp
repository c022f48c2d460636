// The game list under churn: a driver of ours renames games across a real
// folder thousands of times a second while keys move the selection, with Find
// closed, open with its text cleared, and narrowing. After every key the list
// is where the key put it, the row shown selected is the selected game, and
// the churn never takes the selection from a game that is still shown.
#include "catalog_fixture.h"

#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QTest>

#include "catalog/control/game_filter_model.h"
#include "catalog/control/game_list_model.h"
#include "catalog/window/find_field.h"

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace vdz::test {
namespace {

namespace fs = std::filesystem;

constexpr int kGames = 100000;

// Renames games between two names that sort far apart ("Game n" and "Zed n"),
// about three thousand a second, until stopped.
class ChurnDriver {
public:
    explicit ChurnDriver(const fs::path& folder) : folder_(folder)
    {
        thread_ = std::thread([this] { run(); });
    }
    ~ChurnDriver() { stop(); }
    void stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    int renames() const { return renames_; }

private:
    void run()
    {
        std::mt19937 random(22);
        std::vector<bool> renamed(kGames, false);
        while (!stop_) {
            for (int i = 0; i < 3 && !stop_; ++i) {
                const int game = static_cast<int>(random() % kGames);
                const fs::path plain = folder_ / ("Game " + std::to_string(game) + ".gcs");
                const fs::path moved = folder_ / ("Zed " + std::to_string(game) + ".gcs");
                std::error_code ignored;
                if (renamed[game])
                    fs::rename(moved, plain, ignored);
                else
                    fs::rename(plain, moved, ignored);
                renamed[game] = !renamed[game];
                ++renames_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    fs::path folder_;
    std::atomic<bool> stop_ = false;
    std::atomic<int> renames_ = 0;
    std::thread thread_;
};

class Churn : public CatalogFixture {
public:
    void SetUp() override
    {
        std::vector<std::string> names;
        for (int i = 0; i < kGames; ++i)
            names.push_back("Game " + std::to_string(i) + ".gcs");
        addFiles(names);
        storeOptions(installEmulator(gameDir_));
        openWindow();
        ASSERT_TRUE(eventually([&] { return list().model()->rowCount() == kGames; }, 20000));
    }
    QLineEdit& field() const { return *window_->findChild<QLineEdit*>(QStringLiteral("txtFind")); }
    int page() const
    {
        const int height = list().visualRect(list().model()->index(0, 0)).height();
        return std::max(1, list().viewport()->height() / height - 1);
    }
};

TEST_F(Churn, KeysMoveWhereTheyShouldAndTheSelectionStaysTrue)
{
    const struct {
        const char* find;  // nullptr: Find closed
        const char* typed;
    } cases[] = {
        {nullptr, ""},
        {"cleared", "1"},      // typed, then erased: the whole list under an open Find
        {"narrowed", "game"},  // every game at first, renamed out of the match and back
    };
    const Qt::Key keys[] = {Qt::Key_Down,     Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_Down, Qt::Key_PageUp,
                            Qt::Key_PageDown, Qt::Key_Up,       Qt::Key_PageDown, Qt::Key_Down};
    for (const auto& c : cases) {
        const std::string name = c.find ? c.find : "closed";
        list().setFocus();
        list().selectionModel()->clear();
        QTest::keyClick(&list(), Qt::Key_Home);
        QWidget* target = &list();
        if (c.find) {
            QTest::keyClick(&list(), Qt::Key_F, Qt::ControlModifier);
            ASSERT_TRUE(field().isVisible()) << name;
            QTest::keyClicks(&field(), QString::fromLatin1(c.typed));
            if (name == "cleared")
                QTest::keyClick(&field(), Qt::Key_Backspace);
            target = &field();
        }
        ASSERT_TRUE(list().selectionModel()->hasSelection()) << name;

        int resets = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&list().games(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
        ChurnDriver driver(gameDir_);
        // A hundred keys at least, through a thousand and a half renames at least; bounded by the keys.
        int pressed = 0;
        while ((pressed < 100 || driver.renames() < 1500) && pressed < 3000) {
            const Qt::Key key = keys[pressed++ % std::size(keys)];
            const int count = list().model()->rowCount();
            const int before = list().currentIndex().row();
            int expected = before;
            if (key == Qt::Key_Down)
                expected = before + 1;
            else if (key == Qt::Key_Up)
                expected = before - 1;
            else if (key == Qt::Key_PageDown)
                expected = before + page();
            else
                expected = before - page();
            expected = std::clamp(expected, 0, count - 1);
            QTest::keyClick(target, key);

            const QModelIndexList selected = list().selectionModel()->selectedRows();
            ASSERT_EQ(selected.size(), 1) << name << " key " << pressed;
            EXPECT_EQ(selected.first(), list().currentIndex()) << name << " key " << pressed;
            EXPECT_EQ(list().currentIndex().row(), expected) << name << " key " << pressed;
            const QRect row = list().visualRect(list().currentIndex());
            EXPECT_TRUE(row.top() >= 0 && row.bottom() < list().viewport()->height()) << name << " " << row.y();
            EXPECT_FALSE(list().selectedName().empty()) << name;

            // The churn comes in; the selected game keeps the selection while it is shown.
            const QPersistentModelIndex game(list().games().index(*list().selectedGame()));
            const int resetsBefore = resets;
            QTest::qWait(3);
            // More changes than the system queues for the follower: the folder
            // is listed afresh and the window selects the game again by name.
            if (resets != resetsBefore) {
                if (!list().selectionModel()->hasSelection())
                    QTest::keyClick(target, Qt::Key_Down);
                continue;
            }
            const bool shown = game.isValid() && list().shown().rowOf(game.row()).has_value();
            ASSERT_EQ(list().selectionModel()->hasSelection(), shown) << name << " key " << pressed;
            if (!shown) {  // renamed out of the match: the user moves on
                QTest::keyClick(target, Qt::Key_Down);
                continue;
            }
            EXPECT_EQ(*list().selectedGame(), game.row()) << name;
            EXPECT_EQ(list().selectionModel()->selectedRows().first(), list().currentIndex()) << name;
        }
        driver.stop();
        QObject::disconnect(counting);
        EXPECT_GE(driver.renames(), 1500) << name;
        if (c.find)
            QTest::keyClick(&field(), Qt::Key_Escape);
    }
}

}  // namespace
}  // namespace vdz::test
