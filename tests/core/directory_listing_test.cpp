/*
 * Checks how a folder scan picks out game files, sorts them and finds pictures whatever the case
 * of their names. Each test fills a temporary folder, scans it and compares the result; the
 * ordering rule is also tested directly on pairs of names. The names differing only in case need a
 * file system that tells them apart.
 */
#include "platform/directory_listing.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

namespace vdz {
namespace {

namespace fs = std::filesystem;

TEST(DirectoryListing, ListsOrdinaryGameFilesInNaturalOrderIgnoringCase)
{
    test::TempDir dir;
    for (const char* name : {"game10.gcs", "GAME2.GCS", "game1.Gcs", "Alpha.gcs", "beta.gcs", "game02.gcs",
                             "readme.txt", "x.gcs.bak", ".hidden.gcs", "ARVOLINE.EXE", "ABCDEF00.BMP"})
        dir.write(std::string("Games/") + name);
    // A folder is left out despite its name, and so is the dangling link below, while a link to a
    // real file is listed.
    fs::create_directory(dir / "Games/folder.gcs");
    fs::create_symlink(dir / "Games/beta.gcs", dir / "Games/link.gcs");
    fs::create_symlink(dir / "Games/nowhere", dir / "Games/dangling.gcs");

    // Asked for in capitals and with a trailing slash, the folder is reported as it is spelt on
    // disk.
    const DirectoryListing listing = DirectoryListing::scan(dir / "GAMES/");
    EXPECT_EQ(listing.directory(), dir / "Games");
    const std::vector<std::string> expected = {"Alpha.gcs", "beta.gcs",   "game1.Gcs", "GAME2.GCS",
                                               "game02.gcs", "game10.gcs", "link.gcs"};
    EXPECT_EQ(listing.games(), expected);
}

TEST(DirectoryListing, MissingOrEmptyDirectoriesGiveNothing)
{
    test::TempDir dir;
    EXPECT_TRUE(DirectoryListing::scan("").games().empty());
    EXPECT_TRUE(DirectoryListing::scan(dir / "missing").games().empty());
    EXPECT_TRUE(DirectoryListing::scan(dir.path()).games().empty());
    // The file is written only now, since the scan above needs the folder empty.
    EXPECT_TRUE(DirectoryListing::scan(dir.write("file.gcs")).games().empty());
}

TEST(DirectoryListing, FindsPicturesByUpperCaseName)
{
    test::TempDir dir;
    dir.write("abcdef00.bmp");
    dir.write("AB.GCS00.bmp");
    dir.write("Twice00.bmp");
    dir.write("TWICE00.BMP");
    dir.write("twice00.bmp");
    // Its name matches exactly, but a folder is no picture, so the lookup must give nothing.
    fs::create_directory(dir / "DIR00.BMP");
    const DirectoryListing listing = DirectoryListing::scan(dir.path());
    EXPECT_EQ(listing.find("ABCDEF00.BMP"), "abcdef00.bmp");
    EXPECT_EQ(listing.find("AB.GCS00.BMP"), "AB.GCS00.bmp");
    EXPECT_EQ(listing.find("TWICE00.BMP"), "TWICE00.BMP");  // the exact spelling wins
    EXPECT_EQ(listing.find("DIR00.BMP"), std::nullopt);
    EXPECT_EQ(listing.find("NONE00.BMP"), std::nullopt);
}

TEST(DirectoryListing, NaturalOrder)
{
    const struct {
        const char* a;
        const char* b;
    } ordered[] = {
        {"game2", "game10"}, {"Game2", "game10"}, {"a", "B"},          {"x9", "x10"},
        {"x01", "x1"},       {"x01", "x1a"},      {"a1b2", "a1b10"},   {"9", "a"},
        {"abc", "abcd"},     {"ABC", "abc"},      {"z00000000000000000000001", "z2"},
    };
    // Checking both directions shows that names equal but for case or leading zeros, such as x01
    // and x1, still have one fixed order, as sorting needs.
    for (const auto& o : ordered) {
        EXPECT_TRUE(DirectoryListing::naturalLess(o.a, o.b)) << o.a << " < " << o.b;
        EXPECT_FALSE(DirectoryListing::naturalLess(o.b, o.a)) << o.b << " !< " << o.a;
    }
}

}  // namespace
}  // namespace vdz
