/*
 * Checks the lookup of files whose letter case may differ from the spelling asked for, on real
 * files in temporary folders. A whole path is resolved part by part, a single folder is searched
 * for one name, and a last test tells ordinary files from the rest. The folders must lie on a
 * case-sensitive file system, because one test needs names side by side that differ only in case.
 */
#include "platform/os/path_resolver.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

namespace vdz {
namespace {

namespace fs = std::filesystem;

TEST(PathResolver, MatchesEveryPartWithoutRegardToCase)
{
    test::TempDir dir;
    dir.write("Emu/Games/arvoline.exe");
    dir.write("Emu/Games/ÄPFEL.gcs");
    const fs::path upper = dir.path() / "EMU/GAMES/ARVOLINE.EXE";
    EXPECT_EQ(PathResolver::resolve(upper), dir.path() / "Emu/Games/arvoline.exe");
    // Only a-z fold: other letters must match as they are.
    EXPECT_EQ(PathResolver::resolve(dir.path() / "emu/games/ÄPFEL.GCS"), dir.path() / "Emu/Games/ÄPFEL.gcs");
    EXPECT_EQ(PathResolver::resolve(dir.path() / "emu/games/äPFEL.gcs"), std::nullopt);
    EXPECT_EQ(PathResolver::resolve(dir.path() / "EMU/MISSING/ARVOLINE.EXE"), std::nullopt);
    // The trailing slash must be dropped: fs::path compares by parts, and "Games/" has an extra
    // empty one.
    EXPECT_EQ(PathResolver::resolve(dir.path() / "EMU/GAMES/"), dir.path() / "Emu/Games");
    EXPECT_EQ(PathResolver::resolve(""), std::nullopt);
}

TEST(PathResolver, ExactSpellingWinsThenByteOrder)
{
    test::TempDir dir;
    dir.write("game.GCS");
    dir.write("Game.gcs");
    dir.write("GAME.gcs");
    EXPECT_EQ(PathResolver::findEntry(dir.path(), "Game.gcs"), "Game.gcs");
    // All three names match without regard to case and none exactly. Capitals come before small
    // letters in byte order, so GAME.gcs precedes Game.gcs, and game.GCS is last.
    EXPECT_EQ(PathResolver::findEntry(dir.path(), "GAME.GCS"), "GAME.gcs");  // smallest in byte order
    EXPECT_EQ(PathResolver::findEntry(dir.path(), "game.gcs"), "GAME.gcs");
    dir.write("GAME.GCS");
    EXPECT_EQ(PathResolver::findEntry(dir.path(), "game.gcs"), "GAME.GCS");  // all capitals sort first
    EXPECT_EQ(PathResolver::findEntry(dir.path(), "Game.gcs"), "Game.gcs");
    EXPECT_EQ(PathResolver::findEntry(dir.path(), "other"), std::nullopt);
    // The name must be a single part; one with a slash finds nothing.
    EXPECT_EQ(PathResolver::findEntry(dir.path(), "a/b"), std::nullopt);
}

TEST(PathResolver, OrdinaryFiles)
{
    test::TempDir dir;
    const fs::path file = dir.write("game.gcs");
    const fs::path hidden = dir.write(".hidden.gcs");
    fs::create_directory(dir / "folder.gcs");
    // Links are judged by their target: this one leads to a regular file, the next one nowhere.
    fs::create_symlink(file, dir / "link.gcs");
    fs::create_symlink(dir / "nowhere", dir / "dangling.gcs");
    EXPECT_TRUE(PathResolver::isOrdinaryFile(file));
    EXPECT_TRUE(PathResolver::isOrdinaryFile(dir / "link.gcs"));
    EXPECT_FALSE(PathResolver::isOrdinaryFile(hidden));
    EXPECT_FALSE(PathResolver::isOrdinaryFile(dir / "folder.gcs"));
    EXPECT_FALSE(PathResolver::isOrdinaryFile(dir / "dangling.gcs"));
    EXPECT_FALSE(PathResolver::isOrdinaryFile(dir / "missing.gcs"));
}

}  // namespace
}  // namespace vdz
