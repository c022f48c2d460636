// Options files from anywhere: cut short, with lengths at their extremes, on a
// full or read-only disk, deleted or replaced while held open.
#include "options/options_file.h"

#include "file_bytes.h"
#include "sample_options.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace vdz {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::readBytes;
using test::writeBytes;

// Tests pass another path when they need a record that differs from the one already saved.
OptionsRecord sample(std::string path = "/HOME/USER/EMU/ARVOLINE.EXE")
{
    return test::defaultsRecord(std::move(path));
}

// Lays the value down low byte first in two's complement: -1 over two bytes gives FF FF, -32768
// gives 00 80. The caller sees to it that at + width stays inside b.
void put(Bytes& b, std::size_t at, std::int64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        b[at + i] = static_cast<unsigned char>((value >> (8 * i)) & 0xff);
}

TEST(HostileOptions, EveryTruncationOfAValidFile)
{
    test::TempDir dir;
    const OptionsRecord record = sample();
    const Bytes full = OptionsFormat::overlay({}, record);
    // The bound is inclusive: the last round writes the whole file, the one length at which the
    // reads must succeed.
    for (std::size_t length = 0; length <= full.size(); ++length) {
        writeBytes(dir / "options.arv", Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length)));
        OptionsFile f;
        ASSERT_TRUE(f.open(dir / "options.arv"));
        const bool whole = length == full.size();
        EXPECT_EQ(f.readChecked().has_value(), whole) << length;
        // The position found here is what readSwitches needs to go on from. A path whose own bytes
        // are complete still reads as empty when the file ends later on, so a cut file yields no
        // half result.
        const auto path = f.readPath();
        EXPECT_EQ(path.path, whole ? record.Path : "") << length;
        EXPECT_EQ(f.readSwitches(path.position), whole ? record.Switches : "") << length;
        EXPECT_EQ(f.length(), static_cast<std::int64_t>(length)) << "reading changed the file";
    }
}

TEST(HostileOptions, LengthsAtTheirExtremes)
{
    test::TempDir dir;
    const OptionsRecord record = sample();
    // Fields after the path shift with its length. Here n is 27, which puts the four-byte L at 71
    // and the 16-bit length that repeats it at 77.
    const std::size_t n = record.Path.size();
    const struct {
        const char* name;
        std::size_t offset;
        std::int64_t value;
        int width;
    } cases[] = {
        {"N at its largest", 0, 32767, 2},           {"N at its smallest", 0, -32768, 2},
        {"L at its largest", 44 + n, 2147483647, 4}, {"L at its smallest", 44 + n, -2147483647 - 1, 4},
        {"L past 16 bits", 44 + n, 40000, 4},        {"the 16-bit length negative", 50 + n, -1, 2},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so that one spoiled length is the only thing wrong.
        Bytes bytes = OptionsFormat::overlay({}, record);
        put(bytes, c.offset, c.value, c.width);
        writeBytes(dir / "options.arv", bytes);
        OptionsFile f;
        ASSERT_TRUE(f.open(dir / "options.arv"));
        EXPECT_FALSE(f.readChecked().has_value()) << c.name;
        const auto path = f.readPath();
        EXPECT_EQ(f.readSwitches(path.position), "") << c.name;
    }
}

TEST(HostileOptions, AFileDeletedWhileHeldIsWrittenAtItsPathAgain)
{
    test::TempDir dir;
    const fs::path file = dir / "options.arv";
    OptionsFile f;
    ASSERT_TRUE(f.open(file));
    ASSERT_TRUE(f.write(sample()));
    fs::remove(file);
    const OptionsRecord changed = sample("/OTHER/ARVOLINE.EXE");
    // The object still holds the deleted file, and writing into that would leave nothing at the
    // path. The save must make a new file holding this record alone.
    ASSERT_TRUE(f.write(changed)) << f.error();
    EXPECT_EQ(readBytes(file), OptionsFormat::overlay({}, changed));
}

TEST(HostileOptions, AFileReplacedWhileHeldGetsTheSave)
{
    test::TempDir dir;
    const fs::path file = dir / "options.arv";
    OptionsFile f;
    ASSERT_TRUE(f.open(file));
    ASSERT_TRUE(f.write(sample()));
    // Another program saves its own copy by renaming over ours.
    const Bytes theirs(200, 0x5A);
    // Written beside the target, since a rename works only within one file system.
    writeBytes(dir / "theirs.tmp", theirs);
    fs::rename(dir / "theirs.tmp", file);
    const OptionsRecord changed = sample("/OTHER/ARVOLINE.EXE");
    ASSERT_TRUE(f.write(changed)) << f.error();
    // The save is laid over the bytes now at the path, not those of the file first opened:
    // whatever the record doesn't cover keeps the other program's 0x5A.
    EXPECT_EQ(readBytes(file), OptionsFormat::overlay(theirs, changed));
}

// A small file system of our own, where the machine lets us mount one.
class SmallDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here";
        // TearDown runs even after a skip, and this tells it whether there is a mount to take
        // away.
        mounted = true;
    }
    // Runs before the members are destroyed, so the mount is gone by the time dir cleans up its
    // folder. MNT_DETACH lets go even if something in it is still open.
    void TearDown() override
    {
        if (mounted)
            ::umount2(dir.path().c_str(), MNT_DETACH);
    }
    // Saves the old settings and returns the file's bytes.
    Bytes storeOld() const
    {
        OptionsFile f;
        EXPECT_TRUE(f.open(file));
        EXPECT_TRUE(f.write(old));
        return readBytes(file);
    }

    test::TempDir dir;
    bool mounted = false;
    const fs::path file = dir / "options.arv";
    const OptionsRecord old = sample();
};

TEST_F(SmallDisk, AFullDiskKeepsTheOldSettings)
{
    const Bytes before = storeOld();
    // Fill the disk to the last byte.
    {
        // Flushing after each block brings the failure out at once instead of leaving it in the
        // stream's buffer; the failed stream then ends the loop. Closing it keeps the file, so the
        // disk stays full for the save.
        std::ofstream filler(dir / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            filler.flush();
    }
    OptionsFile f;
    ASSERT_TRUE(f.open(file));
    // A longer path needs room the disk no longer has.
    EXPECT_FALSE(f.write(sample("/A/MUCH/LONGER/PATH/" + std::string(8000, 'P') + "/ARVOLINE.EXE")));
    EXPECT_EQ(f.error(), "No space left on device");
    f.close();
    EXPECT_EQ(readBytes(file), before);
    // A second object reads from the disk, showing that the old record is still valid there and
    // not just remembered.
    OptionsFile again;
    ASSERT_TRUE(again.open(file));
    EXPECT_EQ(again.readChecked(), old);
}

TEST_F(SmallDisk, AReadOnlyDiskIsReadAndSavingSaysWhy)
{
    const Bytes before = storeOld();
    // Remounting changes the flags of the mount in place and keeps its files, so the settings have
    // to be stored before this.
    ASSERT_EQ(::mount("tmpfs", dir.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    OptionsFile f;
    ASSERT_TRUE(f.open(file)) << f.error();
    EXPECT_EQ(f.readChecked(), old);
    EXPECT_FALSE(f.write(sample("/X/ARVOLINE.EXE")));
    EXPECT_EQ(f.error(), "Read-only file system");
    f.close();
    EXPECT_EQ(readBytes(file), before);
    // A file that is not there cannot be made on a read-only disk.
    OptionsFile missing;
    // Opening a missing file creates it, so here the open itself fails, while the existing file
    // above could still be opened for reading.
    EXPECT_FALSE(missing.open(dir / "other.arv"));
    EXPECT_EQ(missing.error(), "Read-only file system");
}

}  // namespace
}  // namespace vdz
