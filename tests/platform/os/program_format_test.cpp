// Which programs are Windows programs, told by their header.
#include "platform/os/program_format.h"

#include "temp_dir.h"
#include "windows_program.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

namespace vdz {
namespace {

using Kind = ProgramFormat::Kind;
using test::windowsProgram;

// The machine number is given only for a whole Windows header; for each other kind it must be 0.
TEST(ProgramFormat, TellsWindowsProgramsByTheirHeader)
{
    test::TempDir dir;
    // Ends inside the header, before the machine number is complete, so the kind is still told but
    // the machine is not.
    std::string cutMachine = windowsProgram().substr(0, 0x85);
    std::string farHeader = windowsProgram();
    farHeader[0x3d] = '\x7f';  // e_lfanew beyond the end of the file
    // "MZ" with 0x40 letters x has a header offset of 0x78787878, far past its end, and counts as
    // DOS. The ELF bytes are split into two literals because E would be read as part of the hex
    // escape.
    const struct {
        std::string bytes;
        Kind kind;
        std::uint16_t machine;
    } cases[] = {
        {windowsProgram(ProgramFormat::kX8664), Kind::Windows, ProgramFormat::kX8664},
        {windowsProgram(ProgramFormat::kI386), Kind::Windows, ProgramFormat::kI386},
        {windowsProgram(0xaa64), Kind::Windows, 0xaa64},
        {cutMachine, Kind::CutWindows, 0},
        {farHeader, Kind::Dos, 0},
        {"MZ", Kind::Dos, 0},
        {"MZ" + std::string(0x40, 'x'), Kind::Dos, 0},
        {"\x7f"
         "ELF",
         Kind::Other, 0},
        {"#!/bin/sh\n", Kind::Other, 0},
        {"", Kind::Other, 0},
    };
    for (const auto& c : cases) {
        const ProgramFormat format = ProgramFormat::of(dir.write("program", c.bytes));
        EXPECT_EQ(format.kind, c.kind) << c.bytes.size();
        EXPECT_EQ(format.machine, c.machine) << c.bytes.size();
    }
    // A missing file is no error here, just not a Windows program.
    EXPECT_EQ(ProgramFormat::of(dir / "missing").kind, Kind::Other);

    // A FIFO in the program's place answers at once, with no writer ever coming.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    // Runs on another thread so that the test can give up after ten seconds instead of hanging.
    auto answer = std::async(std::launch::async, [&] { return ProgramFormat::of(dir / "fifo").kind; });
    const bool answered = answer.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!answered)
        ::close(::open((dir / "fifo").c_str(), O_WRONLY | O_NONBLOCK));  // lets the stuck open go
    EXPECT_TRUE(answered) << "the look at a FIFO waits for a writer";
    EXPECT_EQ(answer.get(), Kind::Other);
    EXPECT_EQ(ProgramFormat::of(dir.path()).kind, Kind::Other);
}

}  // namespace
}  // namespace vdz
