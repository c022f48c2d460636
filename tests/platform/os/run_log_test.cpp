// The run log of the programs started: the last lines a failure shows, and a
// few runs kept, each bounded.
#include "platform/os/run_log.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

namespace vdz::test {
namespace {

namespace fs = std::filesystem;

TEST(RunLog, LastLinesKeepWinesErrorsAndLeaveOutItsNotes)
{
    TempDir dir;
    const struct {
        const char* what;
        std::string log;
        std::size_t count;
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path log = dir.write("x.log", c.log);
        EXPECT_EQ(RunLog::lastLines(log.string(), c.count), c.lines);
    }
}

TEST(RunLog, KeepsAFewRunsEachBounded)
{
    TempDir dir;
    ::setenv("XDG_STATE_HOME", dir.path().c_str(), 1);
    // In the order of opening, so the front is the oldest run and the back the newest.
    std::vector<std::string> paths;
    // Three runs more than are kept, so old ones have to be removed while new ones are opened.
    for (std::size_t i = 0; i < RunLog::kKept + 3; ++i) {
        // The caller owns the descriptor it gets and has to close it.
        auto opened = RunLog::open("run " + std::to_string(i));
        ASSERT_TRUE(std::holds_alternative<RunLog::Opened>(opened));
        ::close(std::get<RunLog::Opened>(opened).fd);
        paths.push_back(std::get<RunLog::Opened>(opened).path);
    }
    std::size_t left = 0;
    // Adds 1 for each name that begins with "run-" and 0 for others.
    for (const auto& entry : fs::directory_iterator(dir / "vadodozav"))
        left += entry.path().filename().string().starts_with("run-");
    EXPECT_EQ(left, RunLog::kKept);
    EXPECT_TRUE(fs::exists(paths.back()));
    EXPECT_FALSE(fs::exists(paths.front()));

    // A log grown past its bound keeps its end.
    {
        // About 2.3 million bytes are added. The inner scope closes the stream, so everything is
        // on the disk before the log is cut.
        std::ofstream out(paths.back(), std::ios::app);
        for (int i = 0; i < 200000; ++i)
            out << "line " << i << "\n";
    }
    RunLog::keepTail(paths.back());
    // The cut log may exceed the bound by at most 100 bytes.
    EXPECT_LE(fs::file_size(paths.back()), static_cast<std::uintmax_t>(RunLog::kMaxBytes) + 100);
    EXPECT_EQ(RunLog::lastLines(paths.back(), 1), std::vector<std::string>{"line 199999"});
    ::unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace vdz::test
