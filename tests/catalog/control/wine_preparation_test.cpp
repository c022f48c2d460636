// The Wine prefix made ahead of the first Play, with its stage shown, and a
// Play meanwhile waiting for it.
#include "catalog_fixture.h"
#include "file_bytes.h"

#include <QSignalSpy>

#include "catalog/control/game_launch.h"
#include "platform/qt/background.h"

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>

namespace vdz::test {
namespace {

namespace fs = std::filesystem;

// A Windows emulator in a game folder, and a stand-in Wine that behaves as told.
class WinePreparationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"XDG_DATA_HOME", "XDG_STATE_HOME", "WINE", "WINEPREFIX"}) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
        ::setenv("WINE", (dir_ / "bin/wine").c_str(), 1);
        ::unsetenv("WINEPREFIX");
        std::string program = "MZ";
        program.resize(0x3c, '\0');
        program += std::string("\x80\0\0\0", 4);
        program.resize(0x80, '\0');
        program += std::string("PE\0\0\x64\x86", 6);
        program.resize(0x200, '\0');
        dir_.write("Games/arvoline.exe", program);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    void writeWine(const std::string& body) const
    {
        const fs::path wine = dir_.write("bin/wine", "#!/bin/sh\necho \"$@\" > \"${0%/*}/wine.args\"\n" + body);
        fs::permissions(wine, fs::perms::owner_all);
    }
    fs::path prefix() const { return dir_ / "data/vadodozav/wine"; }
    // The helper a stand-in wineboot left, if it started one.
    std::optional<pid_t> helperPid() const
    {
        std::ifstream in(dir_ / "bin/helper.pid");
        pid_t pid = 0;
        if (!(in >> pid) || pid <= 0)
            return std::nullopt;
        return pid;
    }
    // Running, not merely a zombie no one has reaped yet.
    static bool alive(pid_t pid)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string field;
        for (int i = 0; i < 3 && stat >> field; ++i) {
        }
        return stat && field != "Z" && field != "X";
    }

    TempDir dir_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(WinePreparationTest, ThePrefixIsMadeAheadWithItsStageAndAPlayMeanwhileWaitsForIt)
{
    const struct {
        const char* what;
        std::string wine;
        bool cancel;
        bool made;     // the prefix is there afterwards
        QString told;  // the start of the message; empty: none
    } cases[] = {
        {"made", "mkdir -p \"$WINEPREFIX\"\nsleep 0.5\ntouch \"$WINEPREFIX/system.reg\"\n", false, true, {}},
        // wineboot with a helper of its own, as Wine's server and services are.
        {"cancelled",
         "sleep 30 &\necho $! > \"${0%/*}/helper.pid\"\nmkdir -p \"$WINEPREFIX/drive_c\"\nexec sleep 30\n",
         true,
         false,
         {}},
        {"cannot be made", "mkdir -p \"$WINEPREFIX\"\necho \"wine: '$WINEPREFIX' is not owned by you\" >&2\nexit 1\n",
         false, false, QStringLiteral("Wine could not prepare ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(prefix());
        writeWine(c.wine);
        RecordingProgramStarter starter;
        QStringList told;
        GameLaunch launch(
            starter, [&](const QString& text) { told << text; }, [&](const QString& text) { told << text; });
        QSignalSpy stages(&launch, &GameLaunch::stageChanged);
        launch.prepareWine(EmulatorPlace::inFolder((dir_ / "Games/").string()));
        ASSERT_TRUE(CatalogFixture::eventually([&] { return fs::exists(prefix()); }));
        ASSERT_FALSE(stages.isEmpty());
        EXPECT_EQ(stages.last().at(0).toString(), QStringLiteral("Preparing Wine for the emulator, once only..."));
        EXPECT_TRUE(stages.last().at(1).toBool()) << "no way to cancel";
        EXPECT_EQ(readText(dir_ / "bin/wine.args"), "wineboot --init\n");

        // Play waits with the stage shown, and a second Play adds nothing.
        launch.play(EmulatorPlace::inFolder((dir_ / "Games/").string()), "Game.gcs", "");
        launch.play(EmulatorPlace::inFolder((dir_ / "Games/").string()), "Other.gcs", "");
        EXPECT_TRUE(launch.underWay());
        EXPECT_TRUE(stages.last().at(0).toString().endsWith(QStringLiteral("Then Game.gcs starts.")));
        EXPECT_TRUE(starter.commands.empty());
        if (c.cancel)
            launch.cancelPreparing();
        ASSERT_TRUE(CatalogFixture::eventually([&] { return stages.last().at(0).toString().isEmpty(); }, 10000));
        EXPECT_EQ(fs::exists(prefix()), c.made);
        if (c.told.isEmpty()) {
            EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
        } else {
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told.first().startsWith(c.told)) << told.first().toStdString();
            EXPECT_TRUE(told.first().contains(QStringLiteral("is not owned by you"))) << told.first().toStdString();
        }
        // A cancel drops the waiting Play; otherwise it goes on, once.
        CatalogFixture::eventually([&] { return !launch.underWay(); });
        EXPECT_EQ(starter.commands.size(), c.cancel ? 0u : 1u);
        // A cancel ends wineboot's helpers with it: none writes into the prefix being removed.
        if (const std::optional<pid_t> helper = helperPid()) {
            EXPECT_TRUE(CatalogFixture::eventually([&] { return !alive(*helper); })) << "the helper lives on";
            ::kill(*helper, SIGKILL);
            fs::remove(dir_ / "bin/helper.pid");
        }
    }
}

// Nothing to make: the user's own WINEPREFIX is used as it is, and a prefix made
// once is not made again. Play starts at once, with no stage and no wineboot.
TEST_F(WinePreparationTest, NoPreparationForTheUsersOwnPrefixOrOneMadeBefore)
{
    const struct {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"WINEPREFIX set", [&] { ::setenv("WINEPREFIX", (dir_ / "mine").c_str(), 1); }},
        {"made before", [&] { dir_.write("data/vadodozav/wine/system.reg", "WINE REGISTRY Version 2\n"); }},
    };
    writeWine("mkdir -p \"$WINEPREFIX\"\ntouch \"$WINEPREFIX/system.reg\"\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir_ / "bin/wine.args");
        c.arrange();
        RecordingProgramStarter starter;
        GameLaunch launch(
            starter, [](const QString&) {}, [](const QString&) {});
        QSignalSpy stages(&launch, &GameLaunch::stageChanged);
        launch.prepareWine(EmulatorPlace::inFolder((dir_ / "Games/").string()));
        // The look at the emulator is over.
        ASSERT_TRUE(CatalogFixture::eventually([] { return Background::inFlight() == 0; }));
        launch.play(EmulatorPlace::inFolder((dir_ / "Games/").string()), "Game.gcs", "");
        ASSERT_TRUE(CatalogFixture::eventually([&] { return !starter.commands.empty(); }));
        for (const QList<QVariant>& stage : stages)
            EXPECT_FALSE(stage.at(0).toString().startsWith(QStringLiteral("Preparing Wine")));
        EXPECT_FALSE(fs::exists(dir_ / "bin/wine.args")) << "wineboot ran";
        CatalogFixture::eventually([&] { return !launch.underWay(); });
        ::unsetenv("WINEPREFIX");
    }
}

}  // namespace
}  // namespace vdz::test
