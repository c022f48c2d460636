/*
 * Checks saving and loading of an options record against the exact bytes on disk. The fixture's
 * save lays a record over whatever the file holds and hands back the raw bytes, and load reads
 * them through the checked read, so a test can compare both sides. With a path of n bytes the
 * fields start at 4 + n, the switch text at 52 + n, and bytes outside the record must survive a
 * save. Spoiled files go through the strict read, which refuses them with a message, and the
 * lenient pair readPath and readSwitches, which gives empty texts. The rest covers finding,
 * opening and refusing files.
 */
#include "options/options_file.h"

#include "file_bytes.h"
#include "ordinary_user.h"
#include "sample_options.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace vdz {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::defaultsRecord;
using test::kDefaultSwitches;
using test::readBytes;
using test::writeBytes;

// The cast brings back the sign: FF FF is 65535 as an int and -1 as the result. Both bytes must
// exist, as nothing is checked here.
int le16(const Bytes& b, std::size_t at)
{
    return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8));
}

// The top byte is made unsigned before its shift, because 0x80 and above would overflow an int.
// The bytes 98 3A 00 00 give 15000.
std::int32_t le32(const Bytes& b, std::size_t at)
{
    return static_cast<std::int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)
                                     | (static_cast<std::uint32_t>(b[at + 3]) << 24));
}

class OptionsFileTest : public ::testing::Test {
protected:
    fs::path file() const { return dir / "options.arv"; }

    // Writes a record into the file's current content and returns the bytes.
    Bytes save(const OptionsRecord& record)
    {
        // Opening keeps what is there, so a second save in one test lands on top of the first. The
        // checks are EXPECT because ASSERT can't be used in a function that returns a value.
        OptionsFile f;
        EXPECT_TRUE(f.open(file())) << f.error();
        EXPECT_TRUE(f.write(record)) << f.error();
        return readBytes(file());
    }

    std::optional<OptionsRecord> load(std::string* error = nullptr)
    {
        OptionsFile f;
        EXPECT_TRUE(f.open(file())) << f.error();
        auto record = f.readChecked();
        // Taken after the read, so that it is the read's own message and not the one from the
        // open.
        if (error)
            *error = f.error();
        return record;
    }

    test::TempDir dir;
};

TEST_F(OptionsFileTest, DefaultsWithATwentyCharacterPathMakeTheDocumentedFile)
{
    ASSERT_EQ(kDefaultSwitches.size(), 81u);
    const std::string path = "/HOME/ANNA/EMU/A.EXE";
    ASSERT_EQ(path.size(), 20u);
    const Bytes b = save(defaultsRecord(path, kDefaultSwitches));

    // 52 bytes of lengths and fields, 20 of path and 81 of switches.
    ASSERT_EQ(b.size(), 153u);
    EXPECT_EQ(le16(b, 0), 20);
    EXPECT_EQ(std::string(b.begin() + 4, b.begin() + 24), path);
    // Fields sit four bytes apart from 4 + 20 = 24 onward, with the value in the first two. The
    // one at 44 is missing here because it fills all four bytes and is read with le32 below.
    const struct {
        std::size_t offset;
        int value;
    } slots[] = {{24, 0}, {28, 0}, {32, 0}, {36, 320}, {40, 240}, {48, 1}, {52, 1}, {56, 0}, {60, 59}};
    for (const auto& slot : slots)
        EXPECT_EQ(le16(b, slot.offset), slot.value) << "offset " << slot.offset;
    EXPECT_EQ(le32(b, 44), 15000);
    // The switch length is stored twice, as 32 bits here and as 16 bits at 70, with the text tag 8
    // between them. A checked read refuses a file where the two disagree.
    EXPECT_EQ(le32(b, 64), 81);
    EXPECT_EQ(le16(b, 68), 8);
    EXPECT_EQ(le16(b, 70), 81);
    EXPECT_EQ(std::string(b.begin() + 72, b.end()), kDefaultSwitches);
    // Into an empty file the untouched halves and bytes 2-3 stay as the file system fills a gap.
    for (std::size_t at : {2u, 3u, 26u, 27u, 62u, 63u})
        EXPECT_EQ(b[at], 0) << "offset " << at;
}

TEST_F(OptionsFileTest, OpeningCreatesAnEmptyFileAndNeverTruncates)
{
    {
        OptionsFile f;
        ASSERT_TRUE(f.open(file())) << f.error();
        EXPECT_EQ(f.length(), 0);
    }
    ASSERT_TRUE(fs::exists(file()));
    // Ten bytes that are no valid record: the open must neither clear them nor care what they
    // mean.
    writeBytes(file(), Bytes(10, 0xAB));
    OptionsFile f;
    ASSERT_TRUE(f.open(file()));
    EXPECT_EQ(f.length(), 10);
    f.close();
    EXPECT_EQ(readBytes(file()), Bytes(10, 0xAB));
}

TEST_F(OptionsFileTest, ShorterOverLongerKeepsTheTailAndReadsBackTheNewValues)
{
    const Bytes longer = save(defaultsRecord("/A/VERY/LONG/PATH/TO/THE/EMULATOR/ARVOLINE.EXE", kDefaultSwitches));
    OptionsRecord shorter = defaultsRecord("/E/ARVOLINE.EXE", " -JOY");
    shorter.Joy = 1;
    const Bytes after = save(shorter);

    // The short record ends at 52 + 15 + 5 = 72, while the long one ran to 52 + 46 + 81 = 179.
    // Bytes 72 to 178 are therefore still the old ones, and the reads must go by the stored
    // lengths, not by the end of the file.
    const std::size_t end = 52 + shorter.Path.size() + shorter.Switches.size();
    ASSERT_EQ(after.size(), longer.size());
    EXPECT_TRUE(std::equal(after.begin() + end, after.end(), longer.begin() + end));
    EXPECT_EQ(load(), shorter);

    OptionsFile f;
    ASSERT_TRUE(f.open(file()));
    const auto path = f.readPath();
    EXPECT_EQ(path.path, shorter.Path);
    EXPECT_EQ(f.readSwitches(path.position), " -JOY");
}

TEST_F(OptionsFileTest, GapBytesMayHoldAnything)
{
    OptionsRecord record = defaultsRecord("/EMU/ARVOLINE.EXE", kDefaultSwitches);
    // A negative value shows that the sign stays within its two bytes and does not spill into the
    // gap behind them.
    record.SampleRate = -1;
    const Bytes clean = OptionsFormat::overlay({}, record);
    // Nonzero filler, so that a save which cleared the gaps would show.
    Bytes garbage(clean.size() + 7, 0xEE);  // and a longer tail
    writeBytes(file(), garbage);
    const Bytes written = save(record);

    // Only the record's own bytes changed; the gaps and the tail kept the garbage.
    const std::size_t n = record.Path.size();
    for (std::size_t at : {std::size_t{2}, std::size_t{3}})
        EXPECT_EQ(written[at], 0xEE) << "offset " << at;
    // The second half of each of the nine 16-bit slots (the 32-bit RegSpeed at 24 + n fills its own).
    for (std::size_t half : {6u, 10u, 14u, 18u, 22u, 30u, 34u, 38u, 42u})
        for (std::size_t at : {half + n, half + n + 1})
            EXPECT_EQ(written[at], 0xEE) << "offset " << at;
    EXPECT_EQ(written.size(), garbage.size());
    EXPECT_EQ(written[28 + n], 0xFF);  // -1 as FF FF
    EXPECT_EQ(written[29 + n], 0xFF);
    EXPECT_EQ(load(), record);

    OptionsFile f;
    ASSERT_TRUE(f.open(file()));
    const auto path = f.readPath();
    EXPECT_EQ(path.path, record.Path);
    // Just past the length, its two gap bytes and the path: 4 + 17 = 21, where the fields begin.
    EXPECT_EQ(path.position, static_cast<std::int64_t>(4 + n));
    EXPECT_EQ(f.readSwitches(path.position), kDefaultSwitches);
}

TEST_F(OptionsFileTest, TextsKeepTheirBytes)
{
    // In UTF-8 these 27 characters take 32 bytes, since Å and the four Cyrillic letters need two
    // each. A count of characters would cut the path short.
    OptionsRecord record = defaultsRecord("/HOME/ÅSA/ИГРЫ/ARVOLINE.EXE", kDefaultSwitches);
    const Bytes b = save(record);
    EXPECT_EQ(le16(b, 0), static_cast<int>(record.Path.size()));  // bytes, not characters
    EXPECT_EQ(load(), record);
}

TEST_F(OptionsFileTest, TooLongTextsAreRefusedAndNothingIsWritten)
{
    // As a record these bytes would claim a path of 0x1111 = 4369 bytes in a file of 30, so the
    // checked read has to refuse them too.
    const Bytes before(30, 0x11);
    // Both lengths are stored as signed 16-bit numbers, and 32768 is one more than they can hold;
    // it would read back as -32768. One record oversteps with its path, the other with its
    // switches.
    for (const OptionsRecord& record : {defaultsRecord(std::string(32768, 'P'), " -JOY"),
                                        defaultsRecord("/E/ARVOLINE.EXE", std::string(32768, 'S'))}) {
        writeBytes(file(), before);
        OptionsFile f;
        ASSERT_TRUE(f.open(file()));
        EXPECT_FALSE(f.write(record));
        EXPECT_NE(f.error().find("too long"), std::string::npos) << f.error();
        f.close();
        EXPECT_EQ(readBytes(file()), before);
    }
    // The longest text that fits is written.
    EXPECT_EQ(load().has_value(), false);  // 30 stray bytes are no record
    const OptionsRecord longest = defaultsRecord(std::string(32767, 'P'), std::string(32767, 'S'));
    save(longest);
    EXPECT_EQ(load(), longest);
}

// A valid file with one thing broken, and whether the checked read accepts it.
struct BadFile {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    // Damages a valid file in place; n is the path's length, by which the field offsets shift. A
    // plain function pointer, so the lambdas given for it can't capture anything.
    void (*spoil)(Bytes&, std::size_t n);
};

// Found by GoogleTest through the namespace of BadFile, it makes a failure show the case's name
// instead of the raw bytes of the struct.
void PrintTo(const BadFile& file, std::ostream* out)
{
    *out << file.name;
}

class CheckedRead : public OptionsFileTest, public ::testing::WithParamInterface<BadFile> {};

void put16(Bytes& b, std::size_t at, int v)
{
    b[at] = static_cast<unsigned char>(v & 0xff);
    b[at + 1] = static_cast<unsigned char>((v >> 8) & 0xff);
}

// Takes 64 bits so any 32-bit value passes unharmed and writes the low four bytes: -5 becomes FB
// FF FF FF.
void put32(Bytes& b, std::size_t at, std::int64_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>((v >> (8 * i)) & 0xff);
}

TEST_P(CheckedRead, RejectsTheFile)
{
    const OptionsRecord record = defaultsRecord("/EMU/ARVOLINE.EXE", kDefaultSwitches);
    Bytes bytes = OptionsFormat::overlay({}, record);
    // Here n is 17 and the valid file is 52 + 17 + 81 = 150 bytes long. LengthsDisagree, for one,
    // writes 80 at offset 67, against the 81 that stays at 61.
    GetParam().spoil(bytes, record.Path.size());
    writeBytes(file(), bytes);
    std::string error;
    EXPECT_FALSE(load(&error).has_value());
    EXPECT_FALSE(error.empty());

    // The catalog's reads never fail: they give empty texts where they cannot read.
    OptionsFile f;
    // The same damaged file again, now only to show that the lenient reads get through it; what
    // they return is checked in a test of its own.
    ASSERT_TRUE(f.open(file()));
    const auto path = f.readPath();
    (void)f.readSwitches(path.position);
}

INSTANTIATE_TEST_SUITE_P(
    BadFiles, CheckedRead,
    ::testing::Values(BadFile{"EndsInsideTheFields", [](Bytes& b, std::size_t n) { b.resize(4 + n + 30); }},
                      BadFile{"EndsInsideTheSwitchText", [](Bytes& b, std::size_t) { b.pop_back(); }},
                      BadFile{"NegativePathLength", [](Bytes& b, std::size_t) { put16(b, 0, -1); }},
                      BadFile{"PathRunsPastTheEnd", [](Bytes& b, std::size_t) { put16(b, 0, 30000); }},
                      BadFile{"NegativeSwitchLength", [](Bytes& b, std::size_t n) { put32(b, 44 + n, -5); }},
                      BadFile{"SwitchLengthPastTheEnd", [](Bytes& b, std::size_t n) { put32(b, 44 + n, 2000000000); }},
                      BadFile{"TagIsNotText", [](Bytes& b, std::size_t n) { put16(b, 48 + n, 3); }},
                      BadFile{"LengthsDisagree", [](Bytes& b, std::size_t n) { put16(b, 50 + n, 80); }},
                      BadFile{"CheckBoxThree", [](Bytes& b, std::size_t n) { put16(b, 4 + n, 3); }},
                      BadFile{"CheckBoxNegative", [](Bytes& b, std::size_t n) { put16(b, 12 + n, -1); }},
                      BadFile{"SampleRateBelowNone", [](Bytes& b, std::size_t n) { put16(b, 28 + n, -2); }},
                      BadFile{"SampleRatePastItsList", [](Bytes& b, std::size_t n) { put16(b, 28 + n, 3); }},
                      BadFile{"SoundCardTwelve", [](Bytes& b, std::size_t n) { put16(b, 32 + n, 12); }},
                      BadFile{"FramesTen", [](Bytes& b, std::size_t n) { put16(b, 36 + n, 10); }},
                      BadFile{"IntFiveHundred", [](Bytes& b, std::size_t n) { put16(b, 40 + n, 500); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsFileTest, CheckedReadAcceptsEveryLegalValueAtTheEdges)
{
    // Both texts empty leaves the smallest valid file, 52 bytes. The values below sit at the ends
    // of what the checked read takes; 3 for a check box or a sample rate, or 500 for Int, is
    // refused among the bad files.
    OptionsRecord record = defaultsRecord("", "");
    record.Nordtsc = 2;
    record.Vsync = 1;
    record.Joy = 2;
    record.Rx = -32768;
    record.Ry = 32767;
    record.RegSpeed = -2147483647 - 1;
    record.SampleRate = 2;
    record.SoundCard = 7;
    record.Frames = -1;
    record.Int = 499;
    save(record);
    EXPECT_EQ(load(), record);
}

TEST_F(OptionsFileTest, CatalogReadsGiveEmptyTextsForEmptyShortOrInconsistentFiles)
{
    const Bytes valid = OptionsFormat::overlay({}, defaultsRecord("/EMU/ARVOLINE.EXE", kDefaultSwitches));
    const struct {
        const char* name;
        Bytes bytes;
        // One flag for both texts: they are read together or not at all. Cut at 40 bytes, the file
        // still holds the whole path, which ends at 21, yet that comes back empty too.
        bool pathRead;
    } cases[] = {
        {"empty", {}, false},
        {"one byte", {5}, false},
        {"negative N", {0xFF, 0xFF, 0, 0, 'A'}, false},
        {"path cut short", Bytes(valid.begin(), valid.begin() + 10), false},
        {"fields cut short", Bytes(valid.begin(), valid.begin() + 40), false},
        {"text cut short", Bytes(valid.begin(), valid.end() - 1), false},
        {"tag not text",
         [&] {
             Bytes b = valid;
             // Offset 65 is the low byte of the tag, normally 8. The lengths and the text stay
             // intact, so the tag alone makes the file unreadable.
             b[48 + 17] = 0xFF;
             return b;
         }(),
         false},
        {"whole", valid, true},
    };
    for (const auto& c : cases) {
        writeBytes(file(), c.bytes);
        OptionsFile f;
        ASSERT_TRUE(f.open(file()));
        const auto path = f.readPath();
        EXPECT_EQ(path.path.empty(), !c.pathRead) << c.name;
        EXPECT_EQ(f.readSwitches(path.position), c.pathRead ? kDefaultSwitches : "") << c.name;
    }
}

TEST_F(OptionsFileTest, LocateFindsTheFileInAnyLetterCase)
{
    // With no such file in the folder, the answer is the lower-case name, the one a first save
    // would create.
    EXPECT_EQ(OptionsFile::locate(dir.path()), dir.path() / "options.arv");
    dir.write("Options.ARV", "x");
    EXPECT_EQ(OptionsFile::locate(dir.path()), dir.path() / "Options.ARV");
    // Both spellings now lie side by side, which takes a file system that tells letter case apart.
    dir.write("options.arv", "y");  // the exact spelling wins
    EXPECT_EQ(OptionsFile::locate(dir.path()), dir.path() / "options.arv");
}

TEST_F(OptionsFileTest, AFolderInItsPlaceCannotBeOpened)
{
    fs::create_directory(file());
    OptionsFile f;
    EXPECT_FALSE(f.open(file()));
    EXPECT_FALSE(f.isOpen());
    EXPECT_NE(f.error().find("directory"), std::string::npos) << f.error();
}

// Only a regular file holds options: a FIFO or a device in its place, or a link
// to one, is refused at the open, and a save never replaces it.
TEST_F(OptionsFileTest, AFifoOrADeviceInItsPlaceIsRefusedAndKept)
{
    // Opening a FIFO for reading normally waits until someone opens it for writing. Nobody does
    // here, so an open that waited would hang the test.
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* what;
        std::function<void()> arrange;
        // For a link this is its target, since that is what a careless save would replace or write
        // into.
        fs::path kept;  // what must still be there, not a regular file
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0); }, file()},
        {"a link to a FIFO", [&] { fs::create_symlink(fifo, file()); }, fifo},
        // Only opened, never written: the test must not touch the device.
        {"a link to a device", [&] { fs::create_symlink("/dev/null", file()); }, "/dev/null"},
    };
    for (const auto& c : cases) {
        // Removes a link and not what it leads to, so the FIFO and the device outlast their cases.
        fs::remove(file());
        c.arrange();
        OptionsFile f;
        EXPECT_FALSE(f.open(file())) << c.what;
        EXPECT_FALSE(f.error().empty()) << c.what << ": said nothing";
        // Leaves out the device, the one case whose target lies outside the test's folder.
        if (c.kept == fifo || c.kept == file()) {
            EXPECT_FALSE(f.write(defaultsRecord("/X/ARVOLINE.EXE", ""))) << c.what;
            EXPECT_EQ(fs::status(c.kept).type(), fs::file_type::fifo) << c.what;
        }
        EXPECT_FALSE(fs::is_regular_file(c.kept)) << c.what;
    }
}

TEST_F(OptionsFileTest, AReadOnlyFileIsReadButNotWritten)
{
    const OptionsRecord record = defaultsRecord("/EMU/ARVOLINE.EXE", kDefaultSwitches);
    const Bytes before = save(record);
    test::asOrdinaryUser(
        [&] {
            // Done as an ordinary user, because root may write whatever the mode says. Renaming
            // over a file takes rights on its folder and not on the file, so a save that replaces
            // has to respect this mode by itself.
            fs::permissions(file(), fs::perms::owner_read, fs::perm_options::replace);
            OptionsFile f;
            ASSERT_TRUE(f.open(file())) << f.error();
            EXPECT_EQ(f.readChecked(), record);
            EXPECT_FALSE(f.write(defaultsRecord("/X/ARVOLINE.EXE", "")));
            EXPECT_FALSE(f.error().empty());
            f.close();
            EXPECT_EQ(readBytes(file()), before);
        },
        {dir.path()});
}

}  // namespace
}  // namespace vdz
