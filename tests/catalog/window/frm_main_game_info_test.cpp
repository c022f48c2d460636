// The game information file in the catalog window: View > Show Titles (Ctrl+T)
// shows and sorts the titles, Find matches them, Sort by Year, the tooltip;
// File > Game Information... (Ctrl+I) edits a game's record and saves it at
// once; Help > Game Information Problems names the lines that could not be read.
#include "catalog/control/catalog_controller.h"
#include "catalog_fixture.h"
#include "file_bytes.h"
#include "modal_dialog_watcher.h"
#include "ordinary_user.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <fstream>

#include "catalog/control/game_list_model.h"
#include "catalog/control/library.h"
#include "catalog/window/game_info_dialog.h"

namespace vdz::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kInformation =
    "# our games\r\n"
    "file: zulu.gcs\r\n"
    "title: Game 2\r\n"
    "year: 1990\r\n"
    "x-own: kept\r\n"
    "\r\n"
    "file: BRAVO.GCS\r\n"
    "title: Game 10\r\n"
    "year: 1987-05\r\n"
    "developer: Kiln Works\r\n"
    "players: 1-4\r\n"
    "description: First line.\r\n"
    "  Second line.\r\n"
    "\r\n"
    "file: Charlie.gcs\r\n"
    "title: Zebra\r\n"
    "sort-title: Apple\r\n"
    "year: soon\r\n"
    "this line is no key\r\n";

class GameInformationTest : public CatalogFixture {
public:
    void start(std::string_view information = kInformation)
    {
        // The information file is written next to the games before the window opens, so the first
        // reading already finds it.
        addFiles({"Alpha.gcs", "BRAVO.GCS", "Charlie.gcs", "ZULU.GCS"});
        root_.write("Games/vadodozav-games.txt", std::string(information));
        storeOptions(installEmulator(gameDir_));
        openWindow();
        ASSERT_TRUE(eventually([this] { return list().games().info(0) || list().games().info(1); }));
    }
    QAction& action(const char* name) const { return *window_->findChild<QAction*>(QLatin1String(name)); }
    fs::path file() const { return gameDir_ / "vadodozav-games.txt"; }
    // Takes the name as the list shows it now: the title while titles are shown, else the file
    // name.
    void select(const char* shown) const { clickRow(static_cast<int>(shownGames().indexOf(QLatin1String(shown)))); }
    static QLineEdit& field(QDialog& dialog, const char* accessibleName)
    {
        // The description is a QPlainTextEdit and so is not found here. An unknown name is
        // recorded as a failure, and some field is still returned because the caller needs a
        // reference.
        for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
            if (edit->accessibleName() == QLatin1String(accessibleName))
                return *edit;
        ADD_FAILURE() << "no field " << accessibleName;
        return *dialog.findChild<QLineEdit*>();
    }
    static void save(QDialog& dialog)
    {
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
    }
};

TEST_F(GameInformationTest, CtrlTShowsTitlesInNaturalOrderAndKeepsTheChoice)
{
    start();
    EXPECT_EQ(shownGames(), (QStringList{"Alpha.gcs", "BRAVO.GCS", "Charlie.gcs", "ZULU.GCS"}));
    // Zebra sorts as "Apple", after "Alpha.gcs" and before "Game 2". Digits compare as numbers, so
    // Game 2 comes before Game 10.
    QTest::keyClick(&list(), Qt::Key_T, Qt::ControlModifier);
    // By sort title, else title, else file name; a game without a record by its file name.
    EXPECT_EQ(shownGames(), (QStringList{"Alpha.gcs", "Zebra", "Game 2", "Game 10"}));
    // Play still starts the file as spelt on disk.
    select("Game 10");
    QTest::keyClick(&list(), Qt::Key_Return);
    settle();
    ASSERT_EQ(starter_.commands.size(), 1u);
    EXPECT_EQ(starter_.commands[0].arguments, playArguments("BRAVO.GCS"));
    // Sorted by name a favourite stays in its place, as without titles.
    select("Game 2");
    QTest::keyClick(&list(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(shownGames(), (QStringList{"Alpha.gcs", "Zebra", "Game 2", "Game 10"}));

    window_->controller().library().drain();
    closeWindow();
    openWindow();
    // The records are read after the window opens, so the titles are waited for. Nobody pressed
    // Ctrl+T in this window: seeing Zebra proves that the choice outlived the old one.
    ASSERT_TRUE(eventually([this] { return shownGames().contains(QStringLiteral("Zebra")); }));
    EXPECT_TRUE(action("mnuShowTitles").isChecked());
    QTest::keyClick(&list(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(shownGames(), (QStringList{"Alpha.gcs", "BRAVO.GCS", "Charlie.gcs", "ZULU.GCS"}));
}

TEST_F(GameInformationTest, FindMatchesTitlesSortByYearAndTheTooltip)
{
    start();
    action("mnuShowTitles").trigger();
    QTest::keyClick(&list(), Qt::Key_F, Qt::ControlModifier);
    auto* find = window_->findChild<QLineEdit*>(QStringLiteral("txtFind"));
    // Neither ZULU.GCS nor BRAVO.GCS contains "game", so these two can only be found by their
    // titles.
    QTest::keyClicks(find, "game");
    settle();
    EXPECT_EQ(shownGames(), (QStringList{"Game 2", "Game 10"}));
    find->clear();
    QTest::keyClicks(find, "charl");  // the file name still matches
    settle();
    EXPECT_EQ(shownGames(), (QStringList{"Zebra"}));
    QTest::keyClick(find, Qt::Key_Escape);

    // The earliest first; a year not checked out and none at all last.
    action("mnuSortYear").trigger();
    // 1987-05 comes before 1990. Alpha.gcs has no year and Zebra only "soon", so both go last, and
    // between them the title order holds: "Alpha.gcs" before "Apple".
    EXPECT_EQ(shownGames(), (QStringList{"Game 10", "Game 2", "Alpha.gcs", "Zebra"}));

    // Row 0 is now BRAVO.GCS. Its tooltip starts with the file name, and the description's second
    // line has lost the indent it has in the file.
    const QString tip = list().toolTipAt(list().visualRect(list().model()->index(0, 0)).center());
    EXPECT_EQ(
        tip,
        QStringLiteral("BRAVO.GCS\nYear: 1987-05\nDeveloper: Kiln Works\nPlayers: 1-4\nFirst line.\nSecond line."));
}

TEST_F(GameInformationTest, TheFileRewrittenByAnotherProgramShows)
{
    start();
    action("mnuShowTitles").trigger();
    // Written in place, as an editor may.
    writeBytes(file(), Bytes{});
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the wait begins. The list must get past the emptied file to the new text. ALPHA.GCS still
    // names Alpha.gcs, and the other games lose their records and go back to their file names.
    std::ofstream(file(), std::ios::binary) << "file: ALPHA.GCS\ntitle: Omega\n";
    EXPECT_TRUE(eventually([this] { return shownGames().contains(QStringLiteral("Omega")); }, 3000));
    EXPECT_EQ(shownGames(), (QStringList{"BRAVO.GCS", "Charlie.gcs", "Omega", "ZULU.GCS"}));
}

TEST_F(GameInformationTest, AnEditIsSavedAtOnceChangingOnlyItsRecord)
{
    start();
    action("mnuShowTitles").trigger();
    select("Game 10");
    QStringList names;
    QStringList seen;
    {
        // The watcher must exist before the key is pressed: the dialog is modal, and its whole
        // visit happens within that key click. The names it gathers are compared below in order,
        // so an extra named widget would fail too.
        ModalDialogWatcher watcher([&](QDialog& dialog) {
            for (QWidget* child : dialog.findChildren<QWidget*>())
                if (!child->accessibleName().isEmpty())
                    names.append(child->accessibleName());
            EXPECT_EQ(field(dialog, "Title").text(), QStringLiteral("Game 10"));
            EXPECT_EQ(dialog.findChild<QPlainTextEdit*>()->toPlainText(), QStringLiteral("First line.\nSecond line."));
            field(dialog, "Title").setText(QStringLiteral("Game 1"));
            field(dialog, "Genre").setText(QStringLiteral("Puzzle"));
            // Return presses Save, the default button.
            QTest::keyClick(&field(dialog, "Genre"), Qt::Key_Return);
            EXPECT_TRUE(eventually([&] { return !dialog.isVisible(); }));
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        });
        QTest::keyClick(&list(), Qt::Key_I, Qt::ControlModifier);
        seen = watcher.seen;
    }
    EXPECT_EQ(seen, QStringList{"vdz::GameInfoDialog"});
    EXPECT_EQ(
        names,
        (QStringList{"Title", "Sort Title", "Year", "Developer", "Publisher", "Genre", "Players", "Description"}));
    std::string expected(kInformation);
    // The 16 is the length of "title: Game 10\r\n": fourteen characters and the line end.
    expected.replace(expected.find("title: Game 10\r\n"), 16, "title: Game 1\r\n");
    // This line is 16 long too, line end included, so the new genre goes right behind the
    // description, as the last line of the record and before the blank line.
    expected.replace(expected.find("  Second line.\r\n") + 16, 0, "genre: Puzzle\r\n");
    // The whole file is compared, so the comment, the unknown key, the line that is no key and the
    // CRLF line ends must all come through the edit unchanged.
    EXPECT_EQ(readText(file()), expected);
    EXPECT_TRUE(eventually([this] { return shownGames().contains(QStringLiteral("Game 1")); }));
    EXPECT_TRUE(messages_.texts.isEmpty());

    // A game without a record gets one at the end; Cancel drops what was typed.
    select("Alpha.gcs");
    {
        ModalDialogWatcher add([&](QDialog& dialog) {
            field(dialog, "Title").setText(QStringLiteral("Alpha One"));
            save(dialog);
            EXPECT_TRUE(eventually([&] { return !dialog.isVisible(); }));
        });
        action("mnuGameInfo").trigger();
    }
    // The file already ends with a line end, so the first "\r\n" makes the blank line between
    // records. The new record spells the name as on disk and uses the file's own CRLF.
    EXPECT_EQ(readText(file()), expected + "\r\nfile: Alpha.gcs\r\ntitle: Alpha One\r\n");
    const std::string saved = readText(file());
    ModalDialogWatcher cancel([&](QDialog& dialog) {
        field(dialog, "Title").setText(QStringLiteral("Dropped"));
        dialog.reject();
    });
    action("mnuGameInfo").trigger();
    EXPECT_EQ(cancel.seen, QStringList{"vdz::GameInfoDialog"});
    EXPECT_EQ(readText(file()), saved);
}

TEST_F(GameInformationTest, AFolderThatCannotBeWrittenIsToldAndTheEditsStay)
{
    // start() is left out on purpose: no information file may exist beforehand, as the last check
    // is that the failed save left none behind.
    addFiles({"Alpha.gcs"});
    storeOptions(installEmulator(gameDir_));
    // The superuser is not held back by permission bits, so under that account the save would
    // succeed.
    asOrdinaryUser(
        [&] {
            openWindow();
            select("Alpha.gcs");
            // Read and execute are left, so the games can still be listed and opened while no file
            // can be created in the folder.
            fs::permissions(gameDir_, fs::perms::owner_read | fs::perms::owner_exec);
            ModalDialogWatcher watcher([&](QDialog& dialog) {
                field(dialog, "Title").setText(QStringLiteral("Kept"));
                save(dialog);
                EXPECT_TRUE(eventually([&] { return !messages_.texts.isEmpty(); }));
                EXPECT_TRUE(dialog.isVisible());
                EXPECT_EQ(field(dialog, "Title").text(), QStringLiteral("Kept"));
            });
            QTest::keyClick(&list(), Qt::Key_I, Qt::ControlModifier);
            // Given back before the checks: a failing ASSERT leaves the lambda at once, and the
            // folder would otherwise stay locked against being cleaned up.
            fs::permissions(gameDir_, fs::perms::owner_all);
            ASSERT_EQ(messages_.texts.size(), 1);
            EXPECT_EQ(messages_.texts[0].toStdString(),
                      "The game information cannot be saved in " + (gameDir_ / "vadodozav-games.txt").string()
                          + ": Permission denied");
            EXPECT_FALSE(fs::exists(gameDir_ / "vadodozav-games.txt"));
        },
        {root_.path()});
}

TEST_F(GameInformationTest, TheProblemsAreNamedWithTheirLines)
{
    start();
    QString shown;
    ModalDialogWatcher watcher([&](QDialog& dialog) { shown = dialog.findChild<QPlainTextEdit*>()->toPlainText(); });
    action("mnuGameInfoProblems").trigger();
    // Lines count from 1 and include comments and blank lines. The bad year is quoted and the
    // keyless line is given in full.
    EXPECT_EQ(shown.toStdString(), file().string() + ":\n"
                                       "Line 18: the year \"soon\" is none of 1987, 1987-05 or 1987-05-14.\n"
                                       "Line 19 is no \"key: value\" line: this line is no key");
    // No game dropped for them.
    EXPECT_EQ(shownGames().size(), 4);
}

}  // namespace
}  // namespace vdz::test
