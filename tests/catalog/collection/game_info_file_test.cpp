/*
 * Tests the text format for game information: reading it, reporting its bad lines, and rewriting
 * one game's record without disturbing the bytes around it. The parser turns text into merged
 * records and a list of problems; the writer takes the old text and a changed GameInfo and returns
 * new text. Most edit tests go round that circle: parse, copy a record out, change it, write it,
 * then compare bytes or parse again.
 */
#include "catalog/collection/game_info_file.h"

#include <gtest/gtest.h>

#include <string>

namespace vdz {
namespace {

using Kind = GameInfoFile::Problem::Kind;

// Comments, an unknown key, odd spacing, a value going on, a second record of a game.
constexpr std::string_view kFixture =
    "# Our games\n"
    "\n"
    "file: BLOCKS10.GCS\n"
    "title:   Blocks Ten  \n"
    "x-rating: 5\n"
    "Year:1987\n"
    "description: Stack the blocks.\n"
    "  Clear the lines.\n"
    "  .\n"
    "  Then more.\n"
    "players: 1-2\n"
    "\n"
    "# the tank game\n"
    "file: tankduel.gcs\n"
    "title: Tank Duel\n"
    "genre: Action\n"
    "\n"
    "file: Blocks10.gcs\n"
    "developer: Kiln Works\n"
    "title: Blocks 10\n";

// Three records give two games, because the two for blocks10 merge key by key: title and developer
// come from the later one, while year, players and description survive from the first. An unknown
// key is no problem, and neither a key's case nor the spacing after its colon matters.
TEST(GameInfoFile, ReadsRecordsKeysAndValuesThatGoOn)
{
    const GameInfoFile file = GameInfoFile::parse(kFixture);
    EXPECT_TRUE(file.problems().empty());
    EXPECT_EQ(file.size(), 2u);
    const GameInfo* blocks = file.find("blocks10.GCS");
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(blocks->title, "Blocks 10");  // the later record wins
    EXPECT_EQ(blocks->developer, "Kiln Works");
    EXPECT_EQ(blocks->year, "1987");
    EXPECT_EQ(blocks->players, "1-2");
    // Each indented line loses its indent and joins on with a line feed; a lone dot stands for an
    // empty line.
    EXPECT_EQ(blocks->description, "Stack the blocks.\nClear the lines.\n\nThen more.");
    const GameInfo* tanks = file.find("TANKDUEL.GCS");
    ASSERT_NE(tanks, nullptr);
    EXPECT_EQ(tanks->title, "Tank Duel");
    EXPECT_EQ(tanks->genre, "Action");
    EXPECT_EQ(file.find("OTHER.GCS"), nullptr);
}

TEST(GameInfoFile, NamesEachBadLineWithItsNumberAndDropsNoGame)
{
    const struct {
        std::string_view text;
        std::size_t line;
        Kind kind;
    } cases[] = {
        {"title: Before any record\nfile: A.GCS\ntitle: A\n", 1, Kind::NoRecord},
        {"file: A.GCS\nthis line has no colon\ntitle: A\n", 2, Kind::NoColon},
        {"file: A.GCS\n: no key\ntitle: A\n", 2, Kind::NoColon},
        {"file: A.GCS\ntwo words: x\ntitle: A\n", 2, Kind::NoColon},
        {"file: A.GCS\n\n  a value's line with no key\ntitle: A\n", 3, Kind::NoKey},
        {"file:\nfile: A.GCS\ntitle: A\n", 1, Kind::EmptyFileName},
        {"file: A.GCS\ntitle: A\ngenre: \xC3\x28\n", 3, Kind::NotUtf8},
        {"file: A.GCS\ntitle: A\r\nyear: 87\r\n", 3, Kind::BadYear},
        {"file: A.GCS\ntitle: A\nyear: 1987-13\n", 3, Kind::BadYear},
        {"file: A.GCS\ntitle: A\nyear: 1987-02-30\n", 3, Kind::BadYear},
        {"file: A.GCS\ntitle: A\nyear: circa 1990\n", 3, Kind::BadYear},
        {"file: A.GCS\ntitle: A\nplayers: 4-1\n", 3, Kind::BadPlayers},
        {"file: A.GCS\ntitle: A\nplayers: two\n", 3, Kind::BadPlayers},
        {"file: A.GCS\ntitle: A\nplayers: 0\n", 3, Kind::BadPlayers},
    };
    for (const auto& c : cases) {
        const GameInfoFile file = GameInfoFile::parse(c.text);
        // Stops the test on a wrong count, because the checks below index the first problem.
        ASSERT_EQ(file.problems().size(), 1u) << c.text;
        EXPECT_EQ(file.problems()[0].line, c.line) << c.text;
        EXPECT_EQ(file.problems()[0].kind, c.kind) << c.text;
        const GameInfo* game = file.find("a.gcs");
        ASSERT_NE(game, nullptr) << c.text;
        EXPECT_EQ(game->title, "A") << c.text;
    }
    // A value not checked out is kept as written.
    EXPECT_EQ(GameInfoFile::parse("file: A.GCS\nyear: circa 1990\n").find("A.GCS")->year, "circa 1990");
}

TEST(GameInfoFile, YearsAndPlayersCheckedNotGuessed)
{
    for (const char* year : {"1987", "1987-05", "1987-05-14", "2000-02-29"})
        EXPECT_TRUE(GameInfo::validYear(year)) << year;
    // 1900-02-29 fails where 2000-02-29 passes, because a century year is a leap year only when
    // 400 divides it.
    for (const char* year : {"", "87", "19870", "1987-5", "1987-00", "1987-05-1", "1900-02-29", "1987/05", "0000"})
        EXPECT_FALSE(GameInfo::validYear(year)) << year;
    // A date with less detail sorts before a fuller one that starts the same; text that is no date
    // gets 0.
    EXPECT_LT(GameInfo::yearKey("1987"), GameInfo::yearKey("1987-05"));
    EXPECT_LT(GameInfo::yearKey("1987-05"), GameInfo::yearKey("1987-05-14"));
    EXPECT_EQ(GameInfo::yearKey("soon"), 0);
    for (const char* players : {"1", "2", "1-4", "2-2", "16"})
        EXPECT_TRUE(GameInfo::validPlayers(players)) << players;
    for (const char* players : {"", "0", "02", "1-", "-4", "3-1", "1 - 4", "1-4-8", "x"})
        EXPECT_FALSE(GameInfo::validPlayers(players)) << players;
}

// The bytes of `text` outside [from, to) (line numbers from 0, `to` excluded)
// equal those of `edited` outside the lines that replaced them.
void expectOnlyLinesChanged(std::string_view text, std::string_view edited, std::size_t from, std::size_t to)
{
    // With 14 and 15 on the fixture, start to end covers just the tank game's title line. The text
    // must hold at least `to` line ends, because a failed find gives npos, and adding 1 wraps that
    // to 0.
    std::size_t start = 0;
    for (std::size_t n = 0; n < from; ++n)
        start = text.find('\n', start) + 1;
    std::size_t end = start;
    for (std::size_t n = from; n < to; ++n)
        end = text.find('\n', end) + 1;
    const std::string_view tail = text.substr(end);
    // Keeps the subtraction below from wrapping and the head and tail from overlapping. A failure
    // returns from this helper only; the calling test goes on.
    ASSERT_GE(edited.size(), start + tail.size());
    EXPECT_EQ(edited.substr(0, start), text.substr(0, start));
    EXPECT_EQ(edited.substr(edited.size() - tail.size()), tail);
}

TEST(GameInfoFile, AnEditChangesOnlyItsRecordsLines)
{
    GameInfo tanks = *GameInfoFile::parse(kFixture).find("TANKDUEL.GCS");
    tanks.title = "Tank Duel Deluxe";
    const std::string edited = GameInfoFile::withRecord(kFixture, "TANKDUEL.GCS", tanks);
    expectOnlyLinesChanged(kFixture, edited, 14, 15);
    EXPECT_NE(edited.find("\ntitle: Tank Duel Deluxe\ngenre: Action\n"), std::string::npos);
    EXPECT_EQ(GameInfoFile::parse(edited).find("tankduel.gcs")->title, "Tank Duel Deluxe");

    // A key the record lacks goes after its last key; one emptied leaves.
    tanks.year = "1991";
    tanks.genre.clear();
    const std::string more = GameInfoFile::withRecord(kFixture, "TANKDUEL.GCS", tanks);
    // Two lines give way to two: the title is rewritten, genre goes, and year comes in after the
    // title.
    expectOnlyLinesChanged(kFixture, more, 14, 16);
    EXPECT_NE(more.find("file: tankduel.gcs\ntitle: Tank Duel Deluxe\nyear: 1991\n\nfile: Blocks10"),
              std::string::npos);

    // Unchanged information writes the same bytes.
    const GameInfo blocks = *GameInfoFile::parse(kFixture).find("BLOCKS10.GCS");
    // The title read is the later record's, so the earlier, different title line must stay as
    // well: an unchanged value leaves all its lines alone.
    EXPECT_EQ(GameInfoFile::withRecord(kFixture, "blocks10.gcs", blocks), kFixture);
}

// The later title wins on reading, so a new one written only to the first record would have no
// effect. The description's four lines shrink to one.
TEST(GameInfoFile, AnEditOfAGameWithTwoRecordsKeepsTheOtherKeysAndComments)
{
    GameInfo blocks = *GameInfoFile::parse(kFixture).find("BLOCKS10.GCS");
    blocks.title = "Blocks X";
    blocks.description = "One line now.";
    const std::string edited = GameInfoFile::withRecord(kFixture, "BLOCKS10.GCS", blocks);
    // The later record's title (the one read) is rewritten; the earlier goes.
    EXPECT_EQ(edited,
              "# Our games\n"
              "\n"
              "file: BLOCKS10.GCS\n"
              "x-rating: 5\n"
              "Year:1987\n"
              "description: One line now.\n"
              "players: 1-2\n"
              "\n"
              "# the tank game\n"
              "file: tankduel.gcs\n"
              "title: Tank Duel\n"
              "genre: Action\n"
              "\n"
              "file: Blocks10.gcs\n"
              "developer: Kiln Works\n"
              "title: Blocks X\n");
    EXPECT_EQ(*GameInfoFile::parse(edited).find("BLOCKS10.GCS"), blocks);
}

TEST(GameInfoFile, AGameWithoutARecordGetsOneAtTheEnd)
{
    GameInfo info;
    info.title = "Rocket Ride";
    // On writing, lines are trimmed and the empty one becomes an indented dot, since a truly blank
    // line would end the value.
    info.description = "Up.\n\n  Down.  ";
    const struct {
        std::string_view text;
        std::string_view expected;
    } cases[] = {
        {"", "file: ROCKET.GCS\ntitle: Rocket Ride\ndescription: Up.\n  .\n  Down.\n"},
        {"# mine\n", "# mine\n\nfile: ROCKET.GCS\ntitle: Rocket Ride\ndescription: Up.\n  .\n  Down.\n"},
        {"file: A.GCS\ntitle: A",
         "file: A.GCS\ntitle: A\n\nfile: ROCKET.GCS\ntitle: Rocket Ride\ndescription: Up.\n  .\n  Down.\n"},
        {"file: A.GCS\r\n\r\n",
         "file: A.GCS\r\n\r\nfile: ROCKET.GCS\r\ntitle: Rocket Ride\r\ndescription: Up.\r\n  .\r\n  Down.\r\n"},
    };
    // One blank line sets the new record apart, except in empty text. The third text first gets
    // its missing final line end; the last already ends in a blank line, so it gets no second one.
    for (const auto& c : cases) {
        const std::string edited = GameInfoFile::withRecord(c.text, "ROCKET.GCS", info);
        EXPECT_EQ(edited, c.expected) << c.text;
        EXPECT_EQ(GameInfoFile::parse(edited).find("rocket.gcs")->description, "Up.\n\nDown.");
    }
    // Nothing to say: nothing added.
    EXPECT_EQ(GameInfoFile::withRecord("# mine\n", "ROCKET.GCS", GameInfo()), "# mine\n");
}

TEST(GameInfoFile, CrlfFilesStayCrlf)
{
    const std::string_view text =
        "\xEF\xBB\xBF# CRLF\r\nfile: A.GCS\r\ntitle: A\r\n  more\r\nx-y: z\r\n\r\nfile: B.GCS\r\ntitle: B\r\n";
    // The title's two lines become one, and genre lands after x-y, the record's last key, ahead of
    // the blank line. The byte order mark stays in front.
    GameInfo a = *GameInfoFile::parse(text).find("A.GCS");
    EXPECT_EQ(a.title, "A\nmore");
    a.title = "A2";
    a.genre = "Puzzle";
    const std::string edited = GameInfoFile::withRecord(text, "A.GCS", a);
    EXPECT_EQ(
        edited,
        "\xEF\xBB\xBF# CRLF\r\nfile: A.GCS\r\ntitle: A2\r\nx-y: z\r\ngenre: Puzzle\r\n\r\nfile: B.GCS\r\ntitle: B\r\n");
}

}  // namespace
}  // namespace vdz
