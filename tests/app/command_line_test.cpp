/*
 * Checks how an argument list becomes a CommandLine::Request and how a request survives being
 * handed over. Text lists go through parse(), lists of raw bytes through parseBytes();
 * handOverMessage() and fromHandOver() are run back to back and the result is compared with the
 * request. The tables carry a name for each row, which a failure prints. Two more tests look at
 * the platform argument and the help text.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vdz {
namespace {

using Action = CommandLine::Action;

// One list without the program name, and what parse() must make of it. game, play and newInstance
// are compared only where action is Run; in the other rows they have no effect.
struct Row {
    const char* what;
    QStringList arguments;
    Action action;
    std::optional<std::string> game;
    bool play;
    bool newInstance;
};

TEST(CommandLine, AskFor)
{
    const Row rows[] = {
        {"nothing", {}, Action::Run, std::nullopt, false, false},
        {"a game plays", {"/g/SEA WOLF.GCS"}, Action::Run, "/g/SEA WOLF.GCS", true, false},
        {"--select only selects", {"--select", "/g/A.gcs"}, Action::Run, "/g/A.gcs", false, false},
        {"--select=", {"--select=/g/A.gcs"}, Action::Run, "/g/A.gcs", false, false},
        {"--new-instance", {"--new-instance", "a.gcs"}, Action::Run, "a.gcs", true, true},
        {"a game that looks like an option, after --", {"--", "--odd.gcs"}, Action::Run, "--odd.gcs", true, false},
        {"Qt's own options pass",
         {"-platform", "offscreen", "-style", "Fusion", "-reverse", "a.gcs"},
         Action::Run,
         "a.gcs",
         true,
         false},
        {"--help", {"--help"}, Action::Help, std::nullopt, false, false},
        {"-h", {"-h"}, Action::Help, std::nullopt, false, false},
        {"--help-all is --help", {"--help-all"}, Action::Help, std::nullopt, false, false},
        {"--version", {"--version"}, Action::Version, std::nullopt, false, false},
        {"-v", {"-v"}, Action::Version, std::nullopt, false, false},
        {"an unknown option", {"--bogus"}, Action::UsageError, std::nullopt, false, false},
        {"an unknown short option", {"-x"}, Action::UsageError, std::nullopt, false, false},
        {"two games", {"a.gcs", "b.gcs"}, Action::UsageError, std::nullopt, false, false},
        {"a game and --select", {"a.gcs", "--select", "b.gcs"}, Action::UsageError, std::nullopt, false, false},
        {"--select without a game", {"--select"}, Action::UsageError, std::nullopt, false, false},
        {"an empty game", {""}, Action::UsageError, std::nullopt, false, false},
    };
    for (const Row& row : rows) {
        // The program name goes in front, as in argv. The row named nothing shows that it is not
        // taken for a game: a list of one gives Run without a game.
        const CommandLine::Request request = CommandLine::parse(QStringList{"vadodozav"} + row.arguments);
        EXPECT_EQ(request.action, row.action) << row.what;
        // A usage error must say something, but its wording is left open, and the rest of the
        // request is not looked at.
        if (row.action == Action::UsageError) {
            EXPECT_FALSE(request.error.isEmpty()) << row.what;
            continue;
        }
        if (row.action != Action::Run)
            continue;
        // Both sides are optionals, so a game that is missing where one is expected fails here
        // instead of being dereferenced.
        EXPECT_EQ(request.game ? std::optional<std::string>(request.game->string()) : std::nullopt, row.game)
            << row.what;
        EXPECT_EQ(request.play, row.play) << row.what;
        EXPECT_EQ(request.newInstance, row.newInstance) << row.what;
    }
}

// A game named in bytes that are no UTF-8 (a Latin-1 name) is kept as those
// bytes, as the list holds it, and so handed over.
TEST(CommandLine, AGamesBytesAreKeptWhateverTheirEncoding)
{
    // The letter after \xe9 must not be a hex digit, or the compiler would take it into the
    // escape; t and the full stop end it here.
    const struct {
        const char* what;
        QList<QByteArray> arguments;
        bool play;
    } rows[] = {
        {"a game", {"/g/\xe9t\xe9.gcs"}, true},
        {"--select", {"--select", "/g/\xe9t\xe9.gcs"}, false},
        {"--select=", {"--select=/g/\xe9t\xe9.gcs"}, false},
        {"after other options", {"--new-instance", "-platform", "offscreen", "/g/\xe9t\xe9.gcs"}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const CommandLine::Request request = CommandLine::parseBytes(QList<QByteArray>{"vadodozav"} + row.arguments);
        ASSERT_EQ(request.action, Action::Run);
        // ASSERT, since the next line dereferences the game.
        ASSERT_TRUE(request.game);
        EXPECT_EQ(request.game->string(), "/g/\xe9t\xe9.gcs");
        EXPECT_EQ(request.play, row.play);
        const CommandLine::Request handed = CommandLine::fromHandOver(CommandLine::handOverMessage(request));
        ASSERT_TRUE(handed.game);
        EXPECT_EQ(handed.game->string(), "/g/\xe9t\xe9.gcs");
    }
    // Two games are still two, whatever their bytes.
    EXPECT_EQ(CommandLine::parseBytes(QList<QByteArray>{"vadodozav", "\xe9.gcs", "\xe8.gcs"}).action,
              Action::UsageError);
}

TEST(CommandLine, PlatformArgumentIsKeptForTheNoDisplayLine)
{
    EXPECT_EQ(CommandLine::parse({"vadodozav", "-platform", "foo"}).platform, QStringLiteral("foo"));
    EXPECT_EQ(CommandLine::parse({"vadodozav", "--platform", "bar"}).platform, QStringLiteral("bar"));
}

TEST(CommandLine, AHandedOverRequestComesBackWhole)
{
    // The two requests differ only in play, so a message that lost the flag would fail for one of
    // them.
    CommandLine::Request play;
    play.game = std::filesystem::path("/g/\xff name.GCS");  // any bytes a file name holds
    play.play = true;
    CommandLine::Request select = play;
    select.play = false;
    for (const CommandLine::Request& request : {play, select}) {
        const CommandLine::Request back = CommandLine::fromHandOver(CommandLine::handOverMessage(request));
        ASSERT_TRUE(back.game);
        EXPECT_EQ(*back.game, *request.game);
        EXPECT_EQ(back.play, request.play);
    }
    // No game comes back from a request without one, from play with nothing after it, or from an
    // unknown first word, even with a path behind it.
    EXPECT_FALSE(CommandLine::fromHandOver(CommandLine::handOverMessage(CommandLine::Request())).game);
    EXPECT_FALSE(CommandLine::fromHandOver("play\n").game);
    EXPECT_FALSE(CommandLine::fromHandOver("delete\n/home").game);
}

TEST(CommandLine, HelpNamesTheFilesAndVariables)
{
    const QString help = CommandLine::help();
    // The blank in "WINE " matters: without it WINEPREFIX alone would satisfy the search.
    for (const char* word : {"options.arv", "~/.config/vadodozav/options.arv", "library.sqlite", "WINE ", "WINEPREFIX",
                             "XDG_CONFIG_HOME", "XDG_DATA_HOME", "--select", "--new-instance", "vadodozav(6)"})
        EXPECT_TRUE(help.contains(QLatin1String(word))) << word;
    EXPECT_TRUE(help.startsWith(CommandLine::usage()));
}

}  // namespace
}  // namespace vdz
