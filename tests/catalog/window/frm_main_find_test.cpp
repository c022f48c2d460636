// Find: Ctrl+F narrows the game list to the games whose names contain the
// typed text anywhere, ignoring case.
#include "catalog_fixture.h"
#include "picture_bytes.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "catalog/collection/game_listing.h"
#include "catalog/control/folded_names.h"
#include "catalog/control/game_list_model.h"
#include "catalog/window/find_field.h"

#include <functional>
#include <set>

namespace vdz::test {
namespace {

namespace fs = std::filesystem;

// Every test calls start() first: field(), noMatch() and openFind() go through the open window and
// dereference what they find there. The list and the field are checked only from outside, by real
// key events and by reading back the rows shown.
class Find : public CatalogFixture {
public:
    void start()
    {
        // The bytes C3 84 are the letter Ä in UTF-8. The R after them is no hex digit, so the
        // escape ends where it should. The names mix cases, and "589" stands at the end of one
        // number and inside another, 5890.
        addFiles({"Castle 589.gcs", "castle 12.GCS", "Dungeon 5890.gcs", "\xC3\x84RGER LAND.gcs", "Space JAZZ.gcs"});
        // The only picture in the folder: the tests expect a preview for castle 12.GCS and none
        // for Dungeon 5890.gcs.
        root_.write("Games/CASTLE00.BMP", pictureBytes(8, 8, Qt::red));
        storeOptions(installEmulator(gameDir_));
        openWindow();
    }
    // Changes the disk only. The list learns of it later, so callers poll with eventually() before
    // they compare.
    void rename(const char* from, const char* to) const { fs::rename(gameDir_ / from, gameDir_ / to); }
    QLineEdit& field() const { return *window_->findChild<QLineEdit*>(QStringLiteral("txtFind")); }
    QLabel& noMatch() const { return *window_->findChild<QLabel*>(QStringLiteral("lblNoMatch")); }
    // The key goes to whichever widget has the focus, as a user's would, so one must have it. In
    // the tests that is the list, also after Escape has closed the field.
    void openFind() const { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier); }
    // Letters beyond ASCII come as the text of a key event, as an input method gives them.
    void type(const QString& text) const
    {
        // Goes through UTF-16 units, so a character beyond the Basic Multilingual Plane would
        // arrive as two separate events. The letters used here each take one unit.
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(&field(), c.toLatin1());
            } else {
                // sendEvent() delivers at once and does not take ownership, so the event can live
                // on the stack.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(&field(), &press);
            }
        }
        settle();
    }
    // Looks the row up among the rows shown now, so the name must pass the current filter and be
    // spelt exactly as listed. A name not shown gives row -1.
    void select(const char* game) const { clickRow(static_cast<int>(shownGames().indexOf(QString::fromUtf8(game)))); }
    bool previewShown() const
    {
        // Both halves count: a picture must be set, and the label that says there is none must be
        // hidden.
        return !label("imgPreview").pixmap().isNull() && !label("lblNotAvailable").isVisible();
    }

    // Names beyond ASCII sort after it.
    const QStringList all{"castle 12.GCS", "Castle 589.gcs", "Dungeon 5890.gcs", "Space JAZZ.gcs",
                          "\xC3\x84RGER LAND.gcs"};
};

TEST_F(Find, TypingNarrowsTheListToNamesContainingTheTextIgnoringCase)
{
    const struct {
        const char* typed;
        QStringList shown;  // in the list's order; the first is selected
    } cases[] = {
        {"589", {"Castle 589.gcs", "Dungeon 5890.gcs"}},  // anywhere in the name
        {"CASTLE", {"castle 12.GCS", "Castle 589.gcs"}},
        {"sPaCe j", {"Space JAZZ.gcs"}},
        {"jazz", {"Space JAZZ.gcs"}},                 // Z, the last capital, folded too
        {"\xC3\xA4rger", {"\xC3\x84RGER LAND.gcs"}},  // a letter beyond a-z, folded
        {".gcs", {"castle 12.GCS", "Castle 589.gcs", "Dungeon 5890.gcs", "Space JAZZ.gcs", "\xC3\x84RGER LAND.gcs"}},
        {"castlez", {}},  // after "castle" had selected and previewed a game
    };
    start();
    // The unfiltered list is checked first, so that a wrong start is not mistaken for a wrong
    // filter.
    ASSERT_EQ(shownGames(), all) << shownGames().join(QLatin1Char(',')).toStdString();
    for (const auto& c : cases) {
        openFind();
        ASSERT_TRUE(field().isVisible()) << c.typed;
        ASSERT_EQ(QApplication::focusWidget(), &field()) << c.typed;
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(shownGames(), c.shown) << c.typed;
        // value(0) of an empty list is an empty string, so the case without matches expects no
        // selected game by the same line.
        EXPECT_EQ(selectedGame(), c.shown.value(0)) << c.typed;
        EXPECT_EQ(noMatch().isVisible(), c.shown.isEmpty()) << c.typed;
        if (c.shown.isEmpty()) {
            // The text names "castlez" outright, as that is the only case without matches. A
            // second such case would need a text of its own.
            EXPECT_EQ(noMatch().text(), QStringLiteral("No game name contains \"castlez\""));
            // Nothing selected, nothing previewed.
            EXPECT_TRUE(label("imgPreview").pixmap().isNull());
            EXPECT_FALSE(label("lblNotAvailable").isVisible());
        }
        // Closing the field brings the whole list back, so each case filters from all five games.
        QTest::keyClick(&field(), Qt::Key_Escape);
        // A selected game that still matches stays selected, so a leftover selection would spoil
        // the next case. After "589" it would be Castle 589.gcs, which "CASTLE" matches too, and
        // the expected first match, castle 12.GCS, would not be chosen.
        list().selectionModel()->clear();
    }
}

TEST_F(Find, TheSelectedGameStaysWhileItMatchesElseTheFirstMatchIsSelectedAndPreviewed)
{
    start();
    // Dungeon 5890.gcs is the second match for "589". Had the selection jumped to the first match,
    // it would be Castle 589.gcs.
    select("Dungeon 5890.gcs");
    openFind();
    type(QStringLiteral("589"));
    EXPECT_EQ(selectedGame(), QStringLiteral("Dungeon 5890.gcs"));
    EXPECT_FALSE(previewShown());

    // Emptying the field leaves Dungeon 5890.gcs as the selection to start from. It does not
    // contain "castle", so the next text must move the selection to the first match, the game that
    // has a picture.
    field().clear();
    type(QStringLiteral("castle"));
    EXPECT_EQ(selectedGame(), QStringLiteral("castle 12.GCS"));
    EXPECT_TRUE(previewShown());
}

TEST_F(Find, KeysMoveInTheFilteredListWhileTheFieldKeepsTheFocusAndEnterPlays)
{
    start();
    // Added while the window is open, so the list must first pick them up from the folder: five
    // games and three more make the eight waited for.
    addFiles({"Castle 7.gcs", "Castle 8.gcs", "Castle 9.gcs"});
    ASSERT_TRUE(eventually([&] { return shownGames().size() == 8; }));
    openFind();
    type(QStringLiteral("castle"));
    // Runs of digits compare as numbers: 7, 8, 9, 12, 589. By plain characters 12 would come
    // first.
    ASSERT_EQ(shownGames(),
              QStringList({"Castle 7.gcs", "Castle 8.gcs", "Castle 9.gcs", "castle 12.GCS", "Castle 589.gcs"}));
    // The moves build on each other, starting at Castle 7.gcs, the first match. Down twice and up
    // once ends at 8. All five matches fit one page, so Page Down reaches the last, 589, and Page
    // Up the first, 7. The final Down leaves 8 for Return to play.
    const struct {
        Qt::Key key;
        const char* selected;
    } moves[] = {
        {Qt::Key_Down, "Castle 8.gcs"},       {Qt::Key_Down, "Castle 9.gcs"},   {Qt::Key_Up, "Castle 8.gcs"},
        {Qt::Key_PageDown, "Castle 589.gcs"}, {Qt::Key_PageUp, "Castle 7.gcs"}, {Qt::Key_Down, "Castle 8.gcs"},
    };
    for (const auto& m : moves) {
        QTest::keyClick(&field(), m.key);
        EXPECT_EQ(selectedGame(), QLatin1String(m.selected)) << m.selected;
        EXPECT_EQ(QApplication::focusWidget(), &field());
        EXPECT_EQ(field().text(), QStringLiteral("castle"));
    }

    // Return is sent to the field, not the list, and must still play the selected row once and
    // leave the field open.
    QTest::keyClick(&field(), Qt::Key_Return);
    settle();
    ASSERT_EQ(starter_.commands.size(), 1u);
    EXPECT_EQ(starter_.commands[0].arguments, playArguments("Castle 8.gcs"));
    EXPECT_EQ(starter_.commands[0].program, (gameDir_ / "arvoline.exe").string());
    EXPECT_TRUE(field().isVisible());
}

TEST_F(Find, EscapeClosesTheFieldKeepingTheSelectionAndOnlyASecondEndsTheProgram)
{
    start();
    QSignalSpy exits(window_.get(), &frmMain::exitRequested);
    // Place and size are taken before the field opens, to show below that closing it leaves no
    // trace in the layout.
    const QRect listPlace = list().geometry();
    const QSize windowSize = window_->size();
    openFind();
    type(QStringLiteral("dun"));
    ASSERT_EQ(selectedGame(), QStringLiteral("Dungeon 5890.gcs"));

    QTest::keyClick(&field(), Qt::Key_Escape);
    EXPECT_EQ(exits.count(), 0);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_FALSE(field().isVisible());
    EXPECT_TRUE(field().text().isEmpty());
    EXPECT_EQ(shownGames(), all);
    EXPECT_EQ(selectedGame(), QStringLiteral("Dungeon 5890.gcs"));
    EXPECT_EQ(QApplication::focusWidget(), &list());
    EXPECT_EQ(list().geometry(), listPlace);
    EXPECT_EQ(window_->size(), windowSize);

    // The field is closed and the list has the focus, so this Escape is the one that asks to exit.
    QTest::keyClick(&list(), Qt::Key_Escape);
    EXPECT_EQ(exits.count(), 1);
    EXPECT_TRUE(starter_.commands.empty());
}

TEST_F(Find, TheFieldLiesOverTheListsBottomAndNothingMoves)
{
    start();
    QList<QRect> before;
    // Direct children share one parent, so their geometries can be compared. The list is taken
    // once, and before[i] belongs to controls[i] throughout.
    const QList<QWidget*> controls = window_->centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* control : controls)
        before.append(control->geometry());
    const QSize windowSize = window_->size();

    // Opens the field by its menu item, where the other tests press Ctrl+F.
    window_->findChild<QAction*>(QStringLiteral("mnuFind"))->trigger();

    ASSERT_TRUE(field().isVisible());
    const QRect area = list().geometry();
    EXPECT_EQ(field().geometry().bottom(), area.bottom());
    EXPECT_EQ(field().geometry().left(), area.left());
    EXPECT_EQ(field().geometry().width(), area.width());
    EXPECT_LT(field().geometry().height(), area.height() / 4);
    EXPECT_EQ(window_->size(), windowSize);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        // The field is a direct child as well, and the only one allowed to change place.
        if (controls[i] != &field()) {
            EXPECT_EQ(controls[i]->geometry(), before[i]) << controls[i]->objectName().toStdString();
        }
    }

    // The File menu's access keys stay one per item.
    std::set<QChar> keys;
    const QMenu* file = window_->findChild<QMenu*>(QStringLiteral("mnuFile"));
    for (const QAction* action : file->actions()) {
        if (action->isSeparator())
            continue;
        // The character after the ampersand is the access key. It is put in lower case before the
        // insert, so "&F" and "&f" count as the same key, and insert() reports the second as a
        // duplicate.
        const qsizetype amp = action->text().indexOf(QLatin1Char('&'));
        ASSERT_GE(amp, 0) << action->text().toStdString();
        EXPECT_TRUE(keys.insert(action->text().at(amp + 1).toLower()).second) << action->text().toStdString();
    }
}

TEST_F(Find, TheFilteredListFollowsTheFolder)
{
    start();
    openFind();
    type(QStringLiteral("castle"));
    ASSERT_EQ(shownGames(), QStringList({"castle 12.GCS", "Castle 589.gcs"}));
    // This game matches at every step and is never renamed, so it must stay selected while rows
    // come and go around it.
    select("Castle 589.gcs");

    // The steps run in order on one folder, and each expects what the earlier ones left.
    // Bridge.gcs sorts before both matches and shifts their rows. Castlf Tower.gcs takes the very
    // row Castle Tower.gcs had, so only its name tells that it no longer matches.
    const struct {
        const char* change;
        std::function<void(Find&)> act;
        QStringList shown;
    } steps[] = {
        {"another game added at a match's row",
         [](Find& t) { t.root_.write("Games/Bridge.gcs"); },
         {"castle 12.GCS", "Castle 589.gcs"}},
        {"a match added",
         [](Find& t) { t.root_.write("Games/Sandcastle.gcs"); },
         {"castle 12.GCS", "Castle 589.gcs", "Sandcastle.gcs"}},
        {"another game added",
         [](Find& t) { t.root_.write("Games/Tower.gcs"); },
         {"castle 12.GCS", "Castle 589.gcs", "Sandcastle.gcs"}},
        {"a match removed",
         [](Find& t) { fs::remove(t.gameDir_ / "castle 12.GCS"); },
         {"Castle 589.gcs", "Sandcastle.gcs"}},
        {"a game renamed into the text",
         [](Find& t) { t.rename("Tower.gcs", "Castle Tower.gcs"); },
         {"Castle 589.gcs", "Castle Tower.gcs", "Sandcastle.gcs"}},
        {"a match renamed out of it",
         [](Find& t) { t.rename("Sandcastle.gcs", "Beach.gcs"); },
         {"Castle 589.gcs", "Castle Tower.gcs"}},
        {"a match renamed out of it, keeping its row",
         [](Find& t) { t.rename("Castle Tower.gcs", "Castlf Tower.gcs"); },
         {"Castle 589.gcs"}},
    };
    // The whole list, behind the filter: every step changes it, even one that
    // leaves the filtered list as it was.
    const auto allGames = [this] {
        QStringList names;
        const GameListModel& games = list().games();
        for (int row = 0; row < games.rowCount(); ++row)
            names.append(games.index(row, 0).data().toString());
        return names;
    };
    for (const auto& step : steps) {
        const QStringList before = allGames();
        step.act(*this);
        EXPECT_TRUE(eventually([&] { return allGames() != before && shownGames() == step.shown; }))
            << step.change << ": " << shownGames().join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(selectedGame(), QStringLiteral("Castle 589.gcs")) << step.change;
    }

    QTest::keyClick(&field(), Qt::Key_Escape);
    // Seven games: the first five and three added make eight, less castle 12.GCS. Sandcastle.gcs
    // is now Beach.gcs, and Tower.gcs has become Castlf Tower.gcs.
    EXPECT_EQ(shownGames(),
              QStringList({"Beach.gcs", "Bridge.gcs", "Castle 589.gcs", "Castlf Tower.gcs", "Dungeon 5890.gcs",
                           "Space JAZZ.gcs", "\xC3\x84RGER LAND.gcs"}));
    EXPECT_EQ(selectedGame(), QStringLiteral("Castle 589.gcs"));
}

// Long lists are folded in parts on several threads and joined: every row,
// the first of each part too, must be found by its own name.
TEST(FindLongList, EveryRowOfAListFoldedInPartsIsFoundByItsOwnName)
{
    GameListing listing;
    constexpr int kGames = 300000;
    for (int i = 0; i < kGames; ++i)
        listing.insertGame(listing.gameCount(), "Game " + std::to_string(i) + ".GCS");
    FoldedNames folded;
    folded.assign(listing);
    ASSERT_EQ(folded.size(), static_cast<std::size_t>(kGames));
    int lost = 0;
    for (int row = 0; row < kGames; ++row) {
        // The number stands between "game " and ".gcs", so the text fits one row only: "game
        // 5.gcs" is not in "game 15.gcs". Each lost row is counted, but only the first five are
        // reported, to keep a broad failure readable.
        if (!folded.contains(static_cast<std::size_t>(row), "game " + std::to_string(row) + ".gcs") && ++lost <= 5)
            ADD_FAILURE() << "row " << row << " is not found by its name";
    }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(folded.matching("game 200000.gcs"), std::vector<int>{200000});
}

TEST(FindLongList, AKeptGameFarDownALongListIsScrolledTo)
{
    // More rows than the list lays out at once while finding.
    QWidget host;
    auto* list = new GameListView(&host);
    list->setGeometry(0, 0, 153, 186);
    auto* field = new FindField(*list, &host);
    GameListing listing;
    // Odd numbers get "keep", so 30000 of the 60000 games match, and game i becomes filtered row
    // (i - 1) / 2: 59999 becomes 29999.
    for (int i = 0; i < 60000; ++i)
        listing.insertGame(listing.gameCount(), "Game " + std::to_string(i) + (i % 2 ? " keep.gcs" : ".gcs"));
    list->games().setListing(std::move(listing));
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ASSERT_TRUE(list->selectGame(59999));
    // The whole row must lie within the viewport. Without a current row the rectangle is empty,
    // which isValid() rejects.
    auto inSight = [list] {
        const QRect row = list->visualRect(list->currentIndex());
        return row.isValid() && row.top() >= 0 && row.bottom() < list->viewport()->height();
    };

    field->open();
    field->setText(QStringLiteral("keep"));  // every other game: the kept one is row 29999

    ASSERT_EQ(list->model()->rowCount(), 30000);
    EXPECT_EQ(list->currentIndex().row(), 29999);
    EXPECT_TRUE(inSight()) << list->visualRect(list->currentIndex()).y();
    // Closing turns filtered row 29999 back into row 59999, and the list must scroll again to show
    // it.
    field->dismiss();
    EXPECT_EQ(list->currentIndex().row(), 59999);
    EXPECT_TRUE(inSight()) << list->visualRect(list->currentIndex()).y();
}

}  // namespace
}  // namespace vdz::test
