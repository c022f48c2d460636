/*
 * Puts the catalog window over temporary folders and scripted services, then acts on it as a user
 * would. A test lays out files and options first and calls loadWindow() or openWindow() next; the
 * accessors and clicks dereference window_ and need it to exist. The file system is read off the
 * window's thread, so openWindow() and the clicks end in settle(), which runs events until no
 * answer is outstanding or its time is up.
 */
#include "catalog_fixture.h"

#include <QDeadlineTimer>
#include <QTest>

#include "background_threads.h"

#include "catalog/control/game_list_model.h"
#include "options/options_file.h"
#include "platform/os/ascii.h"
#include "stand_in.h"

#include <sstream>

namespace vdz::test {

namespace fs = std::filesystem;

const std::string CatalogFixture::kSwitches = " -NOJOY -RX 320 -RY 240 -REGSPEED 15000 -r 22050";

// Members are built in the order the header declares them, so the folders and scripted layers
// exist before services_ takes them.
CatalogFixture::CatalogFixture()
    : programDir_(root_ / "Program"),
      gameDir_(root_ / "Games"),
      services_{messages_, fileDialog_, starter_, programDir_}
{
    fs::create_directories(programDir_);
    fs::create_directories(gameDir_);
}

CatalogFixture::~CatalogFixture()
{
    // Runs before the members are destroyed, while the scripted layers and root_ still exist for
    // the remaining threads; after an earlier closeWindow() there is no window left and the reset
    // does nothing.
    closeWindow();
}

void CatalogFixture::closeWindow()
{
    window_.reset();
    QDeadlineTimer deadline(10000);
    while (backgroundThreads() > 0 && !deadline.hasExpired())
        QTest::qWait(5);
}

void CatalogFixture::settle() const
{
    QDeadlineTimer deadline(5000);
    while (window_ && window_->awaitingAnswers() && !deadline.hasExpired())
        QTest::qWait(1);
}

std::string CatalogFixture::installEmulator(const fs::path& dir) const
{
    fs::create_directories(dir);
    StandIn::install(dir);
    // The whole path changes, folders included: /tmp/a/arvoline.exe is returned as
    // /TMP/A/ARVOLINE.EXE.
    return ascii::toUpper((dir / "arvoline.exe").string());
}

void CatalogFixture::storeOptions(const std::string& emulatorPath, const std::string& switches) const
{
    OptionsFile file;
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(file.open(programDir_ / "options.arv")) << file.error();
    OptionsRecord record;
    record.Path = emulatorPath;
    record.Switches = switches;
    ASSERT_TRUE(file.write(record)) << file.error();
}

void CatalogFixture::addFiles(const std::vector<std::string>& names) const
{
    for (const std::string& name : names)
        root_.write("Games/" + name);
}

frmMain& CatalogFixture::loadWindow(const Services& services)
{
    window_ = std::make_unique<frmMain>(services);
    window_->Load();
    return *window_;
}

frmMain& CatalogFixture::openWindow(const Services& services)
{
    loadWindow(services);
    window_->show();
    QApplication::setActiveWindow(window_.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    // The listing is read off the window's thread and may come after the first frame.
    settle();
    return *window_;
}

GameListView& CatalogFixture::list() const
{
    return *window_->findChild<GameListView*>(QStringLiteral("filGames"));
}

QLabel& CatalogFixture::label(const char* name) const
{
    return *window_->findChild<QLabel*>(QString::fromLatin1(name));
}

QPushButton& CatalogFixture::button(const char* name) const
{
    return *window_->findChild<QPushButton*>(QString::fromLatin1(name));
}

QStringList CatalogFixture::shownGames() const
{
    QStringList names;
    const QAbstractItemModel& model = *list().model();
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.index(row, 0).data().toString());
    return names;
}

QString CatalogFixture::selectedGame() const
{
    const QModelIndexList rows = list().selectionModel()->selectedRows();
    return rows.isEmpty() ? QString() : rows.first().data().toString();
}

void CatalogFixture::clickRow(int row) const
{
    // visualRect is in viewport coordinates, hence the click on the viewport.
    const QRect place = list().visualRect(list().model()->index(row, 0));
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, place.center());
    settle();
}

void CatalogFixture::doubleClickRow(int row) const
{
    const QRect place = list().visualRect(list().model()->index(row, 0));
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, place.center());
    QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, place.center());
    settle();
}

bool CatalogFixture::eventually(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(5);
    // Asked once more, so a condition met during the last wait counts; done() must bear being
    // called again after it has held.
    return done();
}

std::vector<std::string> CatalogFixture::playArguments(const std::string& game)
{
    // kSwitches starts with a blank, which >> skips, so no empty argument arises: the game, then
    // -NOJOY, -RX, 320 and so on, ten in all.
    std::vector<std::string> arguments{game};
    std::istringstream switches(kSwitches);
    for (std::string word; switches >> word;)
        arguments.push_back(word);
    return arguments;
}

}  // namespace vdz::test
