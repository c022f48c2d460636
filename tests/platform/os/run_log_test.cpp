// The run log of the programs started: the last lines a failure shows, and a
// few runs kept, each bounded.
#include "platform/os/run_log.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <variant>
#include <vector>

namespace vdz::test {
namespace {

namespace fs = std::filesystem;

// The result never has more lines than asked for, and the log's own "vadodozav:" header is not
// among them. Early err: lines take up to half of the places: with six of them and a count of 4,
// err:5 and err:6 are shown before the last two lines, e and f.
TEST(RunLog, LastLinesKeepWinesErrorsAndLeaveOutItsNotes)
{
    TempDir dir;
    const struct {
        const char* what;
        std::string log;
        std::size_t count;
        // The long line is cut by characters and not bytes: 199 x and one two-byte character make
        // 200 characters in 201 bytes, then "..." follows. The wine32 advice moves to the end
        // although it was logged first, and with a count of 4 it too is held to two lines.
        std::vector<std::string> lines;
    } cases[] = {
        {"short", "vadodozav: started x\none\ntwo\n", 5, {"one", "two"}},
        {"fixme notes left out", "a\n0024:fixme:ntdll:stub\nb\n", 5, {"a", "b"}},
        {"an early err: line kept",
         "0024:err:module:import_dll Library NOSUCH.dll (which is needed by L\"Z:\\\\x.exe\") not found\n"
         "1\n2\n3\n4\n5\n6\n",
         4,
         {"0024:err:module:import_dll Library NOSUCH.dll (which is needed by L\"Z:\\\\x.exe\") not found", "4", "5",
          "6"}},
        {"the last lines", "1\n2\n3\n4\n5\n", 3, {"3", "4", "5"}},
        {"early err: lines at most half of those shown",
         "err:1\nerr:2\nerr:3\nerr:4\nerr:5\nerr:6\na\nb\nc\nd\ne\nf\n",
         4,
         {"err:5", "err:6", "e", "f"}},
        {"a long line cut to 200 characters, UTF-8 kept whole",
         std::string(199, 'x') + "\xc3\xa9\xc3\xa9\xc3\xa9\n",
         5,
         {std::string(199, 'x') + "\xc3\xa9..."}},
        {"Debian's wine32 advice after the emulator's own lines",
         "it looks like wine32 is missing, you should install it.\n"
         "as root, please execute \"apt-get install wine32:i386\"\n"
         "0024:err:module:import_dll Library NOSUCH.dll not found\n"
         "arvoline: giving up\n",
         5,
         {"0024:err:module:import_dll Library NOSUCH.dll not found", "arvoline: giving up",
          "it looks like wine32 is missing, you should install it.",
          "as root, please execute \"apt-get install wine32:i386\""}},
        {"the advice leaves room for the last lines",
         "it looks like wine32 is missing, you should install it.\n"
         "multiarch needs to be enabled first.  as root, please\n"
         "execute \"dpkg --add-architecture i386 && apt-get update &&\n"
         "apt-get install wine32:i386\"\n1\n2\n3\n4\n",
         4,
         {"3", "4", "it looks like wine32 is missing, you should install it.",
          "multiarch needs to be enabled first.  as root, please"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path log = dir.write("x.log", c.log);
        EXPECT_EQ(RunLog::lastLines(log.string(), c.count), c.lines);
    }
}

// Opening a run also clears away old ones, so the number of logs stays at kKept however many runs
// there are.
TEST(RunLog, KeepsAFewRunsEachBounded)
{
    TempDir dir;
    ::setenv("XDG_STATE_HOME", dir.path().c_str(), 1);
    std::vector<std::string> paths;
    // Three runs more than are kept, so the first one must be gone by the end.
    for (std::size_t i = 0; i < RunLog::kKept + 3; ++i) {
        // The descriptor in Opened is the caller's to close; the path is what the later calls work
        // with.
        auto opened = RunLog::open("run " + std::to_string(i));
        ASSERT_TRUE(std::holds_alternative<RunLog::Opened>(opened));
        ::close(std::get<RunLog::Opened>(opened).fd);
        paths.push_back(std::get<RunLog::Opened>(opened).path);
    }
    std::size_t left = 0;
    // starts_with adds 1 or 0, so other files in the folder are not counted.
    for (const auto& entry : fs::directory_iterator(dir / "vadodozav"))
        left += entry.path().filename().string().starts_with("run-");
    EXPECT_EQ(left, RunLog::kKept);
    EXPECT_TRUE(fs::exists(paths.back()));
    EXPECT_FALSE(fs::exists(paths.front()));

    // A log grown past its bound keeps its end.
    {
        // The lines are 7 to 12 bytes long, about 2.3 million bytes in all. The inner scope closes
        // the stream, so everything is on disk before keepTail reads the file.
        std::ofstream out(paths.back(), std::ios::app);
        for (int i = 0; i < 200000; ++i)
            out << "line " << i << "\n";
    }
    RunLog::keepTail(paths.back());
    // The 100 bytes on top leave room for what is kept besides the tail, such as the header line.
    EXPECT_LE(fs::file_size(paths.back()), static_cast<std::uintmax_t>(RunLog::kMaxBytes) + 100);
    EXPECT_EQ(RunLog::lastLines(paths.back(), 1), std::vector<std::string>{"line 199999"});
    ::unsetenv("XDG_STATE_HOME");
}

// Reads the bytes as they are; a file that cannot be opened gives an empty string.
std::string contentOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Newlines are dropped and empty lines kept. A last line without a newline counts, but a final
// newline adds nothing: "a\n\nb" gives "a", "" and "b", and "a\n" just "a".
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// Checks the shape of the sequences: a lead byte followed by as many continuation bytes as it
// announces. That is enough to notice a character cut in two at either end.
bool wholeUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length: 0xC3 masked with 0xE0 is 0xC0, so 2. A
        // continuation byte such as 0xA9 fits no case and gives 0, which is how a text starting
        // inside a character is caught.
        const std::size_t length = c < 0x80 ? 1
            : (c & 0xE0) == 0xC0            ? 2
            : (c & 0xF0) == 0xE0            ? 3
            : (c & 0xF8) == 0xF0            ? 4
                                            : 0;
        // A sequence running past the end is refused before its bytes are read, so the loop below
        // stays inside the text.
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// A run's log from its start to its end as the launch writes it: the header,
// the output, how it ended, and its tail kept.
TEST(RunLog, TheKeptTailTellsTheFault)
{
    TempDir dir;
    ::setenv("XDG_STATE_HOME", dir.path().c_str(), 1);
    const auto numbered = [](int count) {
        std::string text;
        char line[32];
        for (int i = 0; i < count; ++i) {
            std::snprintf(line, sizeof line, "line %07d\n", i);
            text += line;
        }
        return text;
    };
    std::string accents;
    // Half of 3 MiB in two-byte characters gives 3 MiB without a single newline. The row with an
    // "x" in front shifts them by one byte, so wherever the cut falls, one of the two rows has it
    // inside a character.
    for (int i = 0; i < (3 << 20) / 2; ++i)
        accents += "\xc3\xa9";
    const struct {
        const char* what;
        std::string output;
        bool trimmed;
        std::string firstKept;  // the first line after the header (and the note when trimmed)
        // The lines lastLines must end with. Left empty for a row that has output, it asks for the
        // looser check below: one shortened line of whole characters.
        std::vector<std::string> shown;
    } cases[] = {
        {"empty", "", false, "vadodozav: ended with status 3", {}},
        {"no final newline, past the cap",
         numbered(120000) + "arvoline: out of memory",
         true,
         "",
         {"line 0119998", "line 0119999", "arvoline: out of memory"}},
        {"one huge line", std::string(3 << 20, 'a'), true, "", {std::string(200, 'a') + "..."}},
        {"only a partial UTF-8 sequence at the cut, even", accents, true, "", {}},
        {"only a partial UTF-8 sequence at the cut, odd", "x" + accents, true, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto opened = RunLog::open("started /games/arvoline.exe 'Sea Wolf.gcs' -fs");
        ASSERT_TRUE(std::holds_alternative<RunLog::Opened>(opened));
        const RunLog::Opened& log = std::get<RunLog::Opened>(opened);
        ASSERT_EQ(::write(log.fd, c.output.data(), c.output.size()), static_cast<ssize_t>(c.output.size()));
        ::close(log.fd);
        // The ending is appended before the tail is cut, so that it is the last line kept. It must
        // start a line of its own even when the output had no final newline.
        RunLog::append(log.path, "ended with status 3");
        RunLog::keepTail(log.path);

        const std::string kept = contentOf(log.path);
        const std::vector<std::string> lines = linesOf(kept);
        // Guards the indexing below: even a run without output has its header and its ending.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.front(), "vadodozav: started /games/arvoline.exe 'Sea Wolf.gcs' -fs");
        EXPECT_EQ(lines.back(), "vadodozav: ended with status 3");
        EXPECT_LE(kept.size(), static_cast<std::size_t>(RunLog::kMaxBytes) + 200);
        if (c.trimmed) {
            ASSERT_GE(lines.size(), 3u);
            EXPECT_EQ(lines[1], "vadodozav: earlier output left out");
            // Output without a newline offers no line start to cut at; keepTail must then still
            // keep a good part of it and not drop nearly everything in search of one.
            EXPECT_GT(kept.size(), static_cast<std::size_t>(RunLog::kMaxBytes) / 2);
        } else {
            EXPECT_EQ(lines[1], c.firstKept);
        }
        EXPECT_TRUE(wholeUtf8(kept));
        struct stat status {};
        ASSERT_EQ(::stat(log.path.c_str(), &status), 0);
        // Checked after keepTail, so cutting the log must leave it readable and writable by its
        // owner alone.
        EXPECT_EQ(status.st_mode & 0777, 0600u);

        std::vector<std::string> shown = RunLog::lastLines(log.path, 20);
        if (!c.shown.empty()) {
            ASSERT_GE(shown.size(), c.shown.size());
            // Drops what comes before the expected lines, since the numbered output fills more of
            // the 20 than the table lists. The size check above keeps the iterator arithmetic in
            // range.
            shown.erase(shown.begin(), shown.end() - static_cast<std::ptrdiff_t>(c.shown.size()));
            EXPECT_EQ(shown, c.shown);
        } else if (!c.output.empty()) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_TRUE(shown[0].ends_with("...")) << shown[0].size();
            EXPECT_TRUE(wholeUtf8(shown[0]));
        } else {
            // The header and the ending are the log's own lines, so a run that printed nothing has
            // nothing to show.
            EXPECT_TRUE(shown.empty());
        }
    }
    ::unsetenv("XDG_STATE_HOME");
}

// Many lines past the cap: the tail begins with a whole line, the one after
// the line the cut fell in.
TEST(RunLog, TheKeptTailBeginsWithAWholeLine)
{
    TempDir dir;
    ::setenv("XDG_STATE_HOME", dir.path().c_str(), 1);
    auto opened = RunLog::open("started x");
    ASSERT_TRUE(std::holds_alternative<RunLog::Opened>(opened));
    const RunLog::Opened& log = std::get<RunLog::Opened>(opened);
    std::string output;
    char line[32];
    // 200000 lines of 13 bytes are 2,600,000 bytes, enough to be cut.
    for (int i = 0; i < 200000; ++i) {
        std::snprintf(line, sizeof line, "line %07d\n", i);
        output += line;
    }
    ASSERT_EQ(::write(log.fd, output.data(), output.size()), static_cast<ssize_t>(output.size()));
    ::close(log.fd);
    RunLog::keepTail(log.path);
    const std::vector<std::string> lines = linesOf(contentOf(log.path));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "vadodozav: earlier output left out");
    // A cut inside a line would leave a piece such as "e 0012345", which fails the match on the
    // whole line.
    EXPECT_TRUE(std::regex_match(lines[2], std::regex("line [0-9]{7}"))) << lines[2];
    // Nothing was appended here, so the last line is the output's own.
    EXPECT_EQ(lines.back(), "line 0199999");
    ::unsetenv("XDG_STATE_HOME");
}

// While it writes: a log starts again only past four times the bound, with
// its first line kept.
TEST(RunLog, AGrowingLogStartsAgainOnlyPastFourTimesTheBound)
{
    TempDir dir;
    ::setenv("XDG_STATE_HOME", dir.path().c_str(), 1);
    auto opened = RunLog::open("started x");
    ASSERT_TRUE(std::holds_alternative<RunLog::Opened>(opened));
    const RunLog::Opened& log = std::get<RunLog::Opened>(opened);
    // Half the bound per write: seven make 3.5 times the bound and two more 4.5, one on each side
    // of the limit of four. It has no newline, so the output counts as a single line.
    const std::string chunk(RunLog::kMaxBytes / 2, 'y');
    std::size_t written = 0;
    for (int half = 0; half < 7; ++half)
        written += static_cast<std::size_t>(::write(log.fd, chunk.data(), chunk.size()));
    RunLog::capWhileWriting(log.path);
    // written leaves out the header, so a log kept whole is larger than it.
    EXPECT_GT(fs::file_size(log.path), written);  // 3.5 times the bound: kept whole

    // Writes through the same descriptor as before, as a program does that is still running while
    // its log is checked.
    for (int half = 0; half < 2; ++half)
        ASSERT_EQ(::write(log.fd, chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
    RunLog::capWhileWriting(log.path);
    const std::vector<std::string> lines = linesOf(contentOf(log.path));
    // The header and the note are left; the 4.5 bounds of output are gone.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "vadodozav: started x");
    EXPECT_TRUE(lines[1].starts_with("vadodozav: earlier output left out: more than")) << lines[1];
    ::close(log.fd);
    ::unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace vdz::test
