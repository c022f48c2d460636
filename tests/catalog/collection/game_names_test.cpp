/*
 * Checks how a game's file name is turned into its picture's name, with a table of pairs that
 * includes short, empty and non-ASCII names.
 */
#include "catalog/collection/game_names.h"

#include <gtest/gtest.h>

namespace vdz {
namespace {

// The ending counts among the six characters: ABC.GCS gives ABC.GC, hence ABC.GC00.BMP.
TEST(GameNames, PictureNameIsTheFirstSixCharactersThen00BmpInUpperCase)
{
    const struct {
        const char* game;
        const char* picture;
    } cases[] = {
        {"ABCDEFGH.GCS", "ABCDEF00.BMP"},
        {"abcdefgh.gcs", "ABCDEF00.BMP"},
        {"AB.GCS", "AB.GCS00.BMP"},
        {"ABC.GCS", "ABC.GC00.BMP"},
        {"Sea Wolf.gcs", "SEA WO00.BMP"},
        {"", "00.BMP"},
        // Six characters, not six bytes; letters beyond a-z keep their bytes.
        {"\xc3\xa9t\xc3\xa9 game.gcs", "\xc3\xa9T\xc3\xa9 GA00.BMP"},
        {"ゲームの世界.gcs", "ゲームの世界00.BMP"},
        {"Super Ñandú.gcs", "SUPER 00.BMP"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameNames::pictureName(c.game), c.picture) << c.game;
}

}  // namespace
}  // namespace vdz
