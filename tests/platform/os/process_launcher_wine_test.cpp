#include "options/emulator_place.h"
#include "options/launch_command.h"
#include "platform/os/ascii.h"
#include "platform/os/process_launcher.h"
#include "platform/os/program_format.h"

#include "stand_in.h"
#include "start_and_reap.h"
#include "temp_dir.h"
#include "windows_program.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <optional>
#include <variant>

namespace vdz {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using Kind = ProgramFormat::Kind;
using test::windowsProgram;

// Sets variables for one scope and puts the old values back after it.
class ScopedEnvironment {
public:
    // The first call for a name saves its value; later calls for the same name leave the saved one
    // alone, so the destructor goes back to the state before the fixture and not to the last
    // row's.
    void set(const std::string& name, const std::optional<std::string>& value)
    {
        if (!saved_.count(name)) {
            // The pointer from getenv may go stale once the variable changes, so the value is
            // copied before apply runs.
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        apply(name, value);
    }
    ~ScopedEnvironment()
    {
        // A saved nullopt means the variable did not exist, so it is removed again and not left
        // behind as an empty one.
        for (const auto& [name, value] : saved_)
            apply(name, value);
    }

private:
    static void apply(const std::string& name, const std::optional<std::string>& value)
    {
        // An empty string is set as an empty variable, which differs from a missing one; the row
        // "WINE set empty" depends on that.
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    // Name to the value before the first set, nullopt where there was none.
    std::map<std::string, std::optional<std::string>> saved_;
};

// Moves the whole process to a folder for one scope. It cannot be copied, since a copy would go
// back a second time when it is destroyed.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
    ~ScopedWorkingDirectory() { fs::current_path(saved_); }
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
    fs::path saved_;
};

// Members are destroyed in reverse order, so env_ puts the old PATH back before dir_, whose folder
// PATH points into, is destroyed.
class WineStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        // "empty" serves as a PATH without any wine; "Wine Games" has a space and mixed case, so
        // quoting and case mistakes show up.
        for (const char* folder : {"bin", "other", "empty", "Wine Games"})
            fs::create_directories(dir_ / folder);
        dir_.write("plain/wine", "not a program");  // no execute bit
        wine_ = test::StandIn::install(dir_.path() / "bin", "wine");
        otherWine_ = test::StandIn::install(dir_.path() / "other", "other-wine");
        env_.set("PATH", (dir_ / "bin").string());
        env_.set("WINE", std::nullopt);
        // The locale of whoever runs the tests is cleared, and LANG names UTF-8, a setting that
        // needs no LC_CTYPE added for Wine.
        env_.set("LC_ALL", std::nullopt);
        env_.set("LC_CTYPE", std::nullopt);
        env_.set("LANG", "C.UTF-8");
    }

    // Play as the catalog does it: the stored game directory is upper case.
    LaunchCommand command() const
    {
        // The folder on disk is "Wine Games", so the upper-case name has to be matched without
        // regard to case. The two spaces before 60 must not produce an empty argument: the tests
        // expect -JOY, -int and 60.
        return LaunchCommand::build(EmulatorPlace::inFolder(ascii::toUpper(games().string() + "/")), kGame,
                                    " -JOY -int  60");
    }

    fs::path games() const { return dir_ / "Wine Games"; }

    fs::path writeProgram(const std::string& bytes, bool executable) const
    {
        const fs::path program = dir_.write("Wine Games/arvoline.exe", bytes);
        // The mode is replaced and not added to, so a row without the execute bit gets 0600 even
        // when the row before left the same file at 0700.
        fs::permissions(program, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::replace);
        return program;
    }

    // Looks once, without waiting, so it belongs after the start has been reaped and any expected
    // record has been read.
    static bool noRecord(const fs::path& dir) { return !fs::exists(dir / "arvoline.args"); }

    // Letters outside ASCII and a space: the name has to arrive as one argument with its bytes
    // unchanged.
    inline static const std::string kGame = "Jüngste Straße.gcs";
    test::TempDir dir_;
    ScopedEnvironment env_;
    fs::path wine_;
    fs::path otherWine_;
};

// Wine must get the program's path as its first argument, then the game's own arguments, and start
// in the game folder. Whether the program has its execute bit makes no difference.
TEST_F(WineStart, AWindowsProgramTheKernelRefusesStartsThroughWine)
{
    const std::string pe = windowsProgram();
    const struct {
        const char* what;
        std::string bytes;
        bool executable;
        // nullopt leaves WINE unset. A leading OTHER stands for the test folder, whose path is not
        // known when the table is written; lower-case "other" is a real folder name and stays
        // relative.
        std::optional<std::string> wineVariable;
        std::string path;      // PATH, folders below the test folder
        std::string recorder;  // the folder whose stand-in must have started
    } cases[] = {
        {"PE with the execute bit", pe, true, std::nullopt, "bin", "bin"},
        {"PE without the execute bit", pe, false, std::nullopt, "bin", "bin"},
        {"WINE as a path", pe, true, "OTHER/other/other-wine", "bin", "other"},
        {"WINE as a name on PATH", pe, true, "other-wine", "bin:OTHER/other", "other"},
        {"WINE as a path from the working directory", pe, true, "other/other-wine", "bin", "other"},
        {"a wine on PATH that cannot run, then one that can", pe, true, std::nullopt, "OTHER/plain:OTHER/bin", "bin"},
        {"WINE set empty", pe, true, "", "bin", "bin"},
        {"a 32-bit program, a Wine that does not say", windowsProgram(ProgramFormat::kI386), true, std::nullopt, "bin",
         "bin"},
        {"an ARM program, left to Wine", windowsProgram(0xaa64), false, std::nullopt, "bin", "bin"},
    };
    // The child starts in the game folder, so a WINE relative to ours must not reach it as it is.
    const ScopedWorkingDirectory here(dir_.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path program = writeProgram(c.bytes, c.executable);
        std::string path = c.path;
        // PATH can name several folders, so each OTHER is replaced; 5 is the length of that word.
        // The loop ends because a pass removes one OTHER, which requires a test folder whose own
        // path does not contain it.
        for (std::size_t at; (at = path.find("OTHER")) != std::string::npos;)
            path.replace(at, 5, dir_.path().string());
        // A PATH that starts with a relative folder gets the test folder in front. With the test
        // folder /t, "bin:OTHER/other" first becomes "bin:/t/other" and then "/t/bin:/t/other".
        if (path.rfind('/', 0) != 0)
            path = (dir_ / path).string();
        env_.set("PATH", path);
        std::optional<std::string> variable = c.wineVariable;
        // rfind from position 0 matches at the start alone, so "other-wine" stays a bare name to
        // be searched on PATH and "other/other-wine" stays relative to the working directory.
        if (variable && variable->rfind("OTHER", 0) == 0)
            variable = dir_.path().string() + variable->substr(5);
        env_.set("WINE", variable);

        const LaunchCommand play = command();
        // The command was built from an upper-case folder, yet must name the program as it is
        // spelled on disk.
        ASSERT_EQ(play.program, program.string());
        ASSERT_EQ(test::startAndReap(play), std::nullopt);
        const fs::path recorder = dir_ / c.recorder;
        const auto seen = test::StandIn::waitForArguments(recorder);
        ASSERT_TRUE(seen);
        EXPECT_EQ(*seen, (Args{program.string(), kGame, "-JOY", "-int", "60"}));
        EXPECT_EQ(test::StandIn::recordedWorkingDirectory(recorder), games().string());
        EXPECT_TRUE(noRecord(games()));
    }
}

TEST_F(WineStart, NativeProgramsStartDirectlyAndWineIsNeverInvolved)
{
    const struct {
        const char* what;
        bool script;
    } cases[] = {{"an ELF stand-in", false}, {"a shell script", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The script row must not write into the file or link the first row left behind. On the
        // first row nothing is there, and remove then just returns false.
        fs::remove(games() / "arvoline.exe");
        if (c.script) {
            test::StandIn::install(games(), "real-emulator");
            writeProgram("#!/bin/sh\nexec \"${0%/*}/real-emulator\" \"$@\"\n", true);
        } else {
            test::StandIn::install(games());
        }
        // With LANG=C a Wine child would be given LC_CTYPE, so its absence below shows that a
        // native child's environment is left alone.
        env_.set("LANG", "C");
        ASSERT_EQ(test::startAndReap(command()), std::nullopt);
        const auto seen = test::StandIn::waitForArguments(games());
        ASSERT_TRUE(seen);
        EXPECT_EQ(*seen, (Args{kGame, "-JOY", "-int", "60"}));
        EXPECT_EQ(test::StandIn::recordedWorkingDirectory(games()), games().string());
        EXPECT_EQ(test::StandIn::recordedVariable(games(), "LC_CTYPE"), std::nullopt);
        EXPECT_TRUE(noRecord(dir_ / "bin"));
    }
}

// Reasons are compared word for word, so a change to a message has to be made here too. "Exec
// format error" is the system's own text for ENOEXEC.
TEST_F(WineStart, SaysWhyItCannotStart)
{
    // Debian's wrapper names its two loaders; only the 64-bit one is here.
    const fs::path wrapper = dir_.write("debian/wine",
                                        "#!/bin/sh -e\n\nwine32=" + (dir_ / "debian/loader32").string()
                                            + "\nwine64=" + wine_.string() + "\nexec $wine64 \"$@\"\n");
    // The wrapper may be executed, but the loader32 it names does not exist yet; that is what
    // makes this Wine a 64-bit-only one.
    fs::permissions(wrapper, fs::perms::owner_all);
    std::string cut = windowsProgram().substr(0, 0x84);
    const struct {
        const char* what;
        std::string bytes;
        std::optional<std::string> wineVariable;
        std::string path;
        std::string reason;
    } cases[] = {
        {"no Wine at all", windowsProgram(), std::nullopt, "empty",
         "it is a Windows program; install Wine (the wine package) to run it"},
        {"WINE naming nothing", windowsProgram(), (dir_ / "no/wine").string(), "bin",
         "it is a Windows program, and WINE=" + (dir_ / "no/wine").string()
             + " names no program to run it with; set WINE to Wine's path, or unset it"},
        {"WINE naming no command", windowsProgram(), "no-such-wine", "bin",
         "it is a Windows program, and WINE=no-such-wine names no program to run it with; set WINE to Wine's path, "
         "or unset it"},
        {"a 32-bit program, a 64-bit-only Wine", windowsProgram(ProgramFormat::kI386), wrapper.string(), "bin",
         "it is a 32-bit Windows program, and the Wine here runs only 64-bit ones; install the 32-bit Wine (on "
         "Debian: wine32:i386)"},
        {"a DOS program", "MZ" + std::string(0x100, '\0'), std::nullopt, "bin",
         "it is a DOS program, neither a Linux nor a Windows one"},
        {"a cut PE header", cut, std::nullopt, "bin", "it begins like a Windows program, but its header is cut short"},
        {"neither", std::string("\x01\x02\x03\x04", 4), std::nullopt, "bin", "Exec format error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeProgram(c.bytes, true);
        env_.set("PATH", (dir_ / c.path).string());
        env_.set("WINE", c.wineVariable);
        EXPECT_EQ(test::startAndReap(command()), c.reason);
        EXPECT_TRUE(noRecord(dir_ / "bin"));
    }

    // With its 32-bit loader installed the same wrapper is used.
    dir_.write("debian/loader32", "#!/bin/sh\n");
    fs::permissions(dir_ / "debian/loader32", fs::perms::owner_all);
    const fs::path program = writeProgram(windowsProgram(ProgramFormat::kI386), true);
    env_.set("WINE", wrapper.string());
    ASSERT_EQ(test::startAndReap(command()), std::nullopt);
    EXPECT_EQ(test::StandIn::waitForArguments(dir_ / "bin"), (Args{program.string(), kGame, "-JOY", "-int", "60"}));

    // Wine found but not executable in the end: its own reason.
    const fs::path broken = dir_.write("broken/wine", "#!/no/such/interpreter\n");
    // The file exists and has its execute bit, so it is found; executing it fails because its
    // interpreter is missing, and the "No such file or directory" below is about that interpreter.
    fs::permissions(broken, fs::perms::owner_all);
    env_.set("WINE", broken.string());
    EXPECT_EQ(test::startAndReap(command()),
              "it is a Windows program, and Wine (" + broken.string() + ") did not start: No such file or directory");
}

// The character set in force comes from LC_ALL, else LC_CTYPE, else LANG. So an ISO-8859-1
// LC_CTYPE beats a UTF-8 LANG and is replaced, while under a UTF-8 LC_ALL the child keeps
// LC_CTYPE=C as it was. "en_US.utf8@euro" counts as UTF-8 in spite of its spelling and modifier.
TEST_F(WineStart, OnlyTheWineChildGetsAUtf8CharacterSetAndOnlyWhenNeeded)
{
    writeProgram(windowsProgram(), true);
    const struct {
        std::optional<std::string> lcAll, lcCtype, lang;
        // LC_CTYPE as the child saw it; nullopt where it must not have been added.
        std::optional<std::string> seen;
    } cases[] = {
        {std::nullopt, std::nullopt, "C", "C.UTF-8"},
        {std::nullopt, std::nullopt, std::nullopt, "C.UTF-8"},
        {std::nullopt, "de_DE.ISO-8859-1", "de_DE.UTF-8", "C.UTF-8"},
        {std::nullopt, std::nullopt, "de_DE.UTF-8", std::nullopt},
        {std::nullopt, std::nullopt, "en_US.utf8@euro", std::nullopt},
        {std::nullopt, "C.UTF-8", "C", "C.UTF-8"},
        {"en_US.UTF-8", "C", "C", "C"},
    };
    for (const auto& c : cases) {
        env_.set("LC_ALL", c.lcAll);
        env_.set("LC_CTYPE", c.lcCtype);
        env_.set("LANG", c.lang);
        ASSERT_EQ(test::startAndReap(command()), std::nullopt);
        ASSERT_TRUE(test::StandIn::waitForArguments(dir_ / "bin"));
        EXPECT_EQ(test::StandIn::recordedVariable(dir_ / "bin", "LC_CTYPE"), c.seen)
            << c.lcAll.value_or("-") << " " << c.lcCtype.value_or("-") << " " << c.lang.value_or("-");
        // LANG reaches the child unchanged even where LC_CTYPE is replaced, so other categories
        // keep the user's language.
        EXPECT_EQ(test::StandIn::recordedVariable(dir_ / "bin", "LANG"), c.lang);
    }
}

// LC_ALL outranks every single category, so LC_CTYPE=C.UTF-8 would have no effect beside LC_ALL=C.
// The child therefore gets no LC_ALL, and its old value goes into the other categories.
TEST_F(WineStart, LcAllCannotOverrideTheWineChildsCharacterTypeAndItsOtherCategoriesStay)
{
    writeProgram(windowsProgram(), true);
    const struct {
        std::optional<std::string> lcAll, lcCtype, lcTime, lang;
        // In the POSIX row LC_TIME was de_DE.UTF-8 but LC_ALL had overruled it, so the child gets
        // LC_TIME=POSIX. Without LC_ALL, or with a UTF-8 one, LC_TIME passes through and
        // LC_MESSAGES is not added.
        std::optional<std::string> seenAll, seenCtype, seenTime, seenMessages;
    } cases[] = {
        {"C", std::nullopt, std::nullopt, "C", std::nullopt, "C.UTF-8", "C", "C"},
        {"POSIX", "de_DE.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", std::nullopt, "C.UTF-8", "POSIX", "POSIX"},
        {std::nullopt, std::nullopt, "de_DE.ISO-8859-1", "C", std::nullopt, "C.UTF-8", "de_DE.ISO-8859-1",
         std::nullopt},
        {"de_DE.UTF-8", std::nullopt, "C", "C", "de_DE.UTF-8", std::nullopt, "C", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lcAll.value_or("-") + " " + c.lcCtype.value_or("-") + " " + c.lang.value_or("-"));
        env_.set("LC_ALL", c.lcAll);
        env_.set("LC_CTYPE", c.lcCtype);
        env_.set("LC_TIME", c.lcTime);
        env_.set("LANG", c.lang);
        ASSERT_EQ(test::startAndReap(command()), std::nullopt);
        ASSERT_TRUE(test::StandIn::waitForArguments(dir_ / "bin"));
        EXPECT_EQ(test::StandIn::recordedVariable(dir_ / "bin", "LC_ALL"), c.seenAll);
        EXPECT_EQ(test::StandIn::recordedVariable(dir_ / "bin", "LC_CTYPE"), c.seenCtype);
        EXPECT_EQ(test::StandIn::recordedVariable(dir_ / "bin", "LC_TIME"), c.seenTime);
        EXPECT_EQ(test::StandIn::recordedVariable(dir_ / "bin", "LC_MESSAGES"), c.seenMessages);
        EXPECT_EQ(test::StandIn::recordedVariable(dir_ / "bin", "LANG"), c.lang);
    }
    env_.set("LC_TIME", std::nullopt);
}

TEST_F(WineStart, WindowsProgramsRunInThePrefixOfOursWithoutInstallerPromptsOrMenuEntries)
{
    writeProgram(windowsProgram(), true);
    // The default prefix lies below XDG_DATA_HOME, so pointing it into the test folder makes the
    // expected path known and keeps clear of the user's data.
    env_.set("XDG_DATA_HOME", (dir_ / "data").string());
    const struct {
        const char* what;
        std::optional<std::string> prefix, overrides;
        // In WINEDLLOVERRIDES an empty value or "d" disables a library: mscoree and mshtml bring
        // the Mono and Gecko prompts, winemenubuilder.exe writes the menu entries. The user's own
        // entries follow after a semicolon.
        std::string seenPrefix, seenOverrides;
    } cases[] = {
        {"ours", std::nullopt, std::nullopt, (dir_ / "data/vadodozav/wine").string(),
         "mscoree,mshtml=;winemenubuilder.exe=d"},
        {"the user's own", "/home/u/games-prefix", std::nullopt, "/home/u/games-prefix",
         "mscoree,mshtml=;winemenubuilder.exe=d"},
        {"the user's overrides after ours", std::nullopt, "d3d9=n,b", (dir_ / "data/vadodozav/wine").string(),
         "mscoree,mshtml=;winemenubuilder.exe=d;d3d9=n,b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        env_.set("WINEPREFIX", c.prefix);
        env_.set("WINEDLLOVERRIDES", c.overrides);
        ASSERT_EQ(test::startAndReap(command()), std::nullopt);
        ASSERT_TRUE(test::StandIn::waitForArguments(dir_ / "bin"));
        EXPECT_EQ(test::StandIn::recordedVariable(dir_ / "bin", "WINEPREFIX"), c.seenPrefix);
        EXPECT_EQ(test::StandIn::recordedVariable(dir_ / "bin", "WINEDLLOVERRIDES"), c.seenOverrides);
    }
    env_.set("WINEPREFIX", std::nullopt);
    env_.set("WINEDLLOVERRIDES", std::nullopt);
    env_.set("XDG_DATA_HOME", std::nullopt);
}

// The command is filled in by hand and names no directory, so the child has to run where the test
// itself runs.
TEST_F(WineStart, WithoutAGameDirectoryTheWorkingDirectoryIsInherited)
{
    const fs::path program = writeProgram(windowsProgram(), false);
    LaunchCommand command;
    command.program = program.string();
    command.arguments = {"GAME.GCS"};
    ASSERT_EQ(test::startAndReap(command), std::nullopt);
    EXPECT_EQ(test::StandIn::waitForArguments(dir_ / "bin"), (Args{program.string(), "GAME.GCS"}));
    EXPECT_EQ(test::StandIn::recordedWorkingDirectory(dir_ / "bin"), fs::current_path().string());
}

}  // namespace
}  // namespace vdz
