/*
 * Turns the icons' character drawings into indexed-colour images. Each drawing is an array of
 * equally long strings, one character a pixel, and the palette gives each character its colour.
 * fromRows does the conversion for both sizes, storing palette positions as pixel values. The
 * drawings' dimensions are checked at compile time, since the conversion indexes the rows without
 * a bounds check.
 */
#include "pixel_icon.h"

#include <QList>

#include <array>
#include <string_view>

namespace vdz::assets {

namespace {

// The key is the character used in the drawings. An entry's position in the palette becomes the
// pixel value, so reordering entries changes the stored bytes but not the picture.
struct Ink {
    char key;
    QRgb colour;
};

// Sixteen entries, the first one transparent; the same table for both sizes.
constexpr std::array<Ink, 16> palette{{
    {'.', qRgba(0, 0, 0, 0)},
    {'K', qRgb(0x24, 0x14, 0x0a)},  // outline
    {'H', qRgb(0xff, 0xe9, 0xa0)},  // amber, lit edge
    {'A', qRgb(0xff, 0xcc, 0x4d)},  // amber, upper body
    {'B', qRgb(0xf5, 0xa0, 0x1e)},  // amber, middle
    {'C', qRgb(0xd2, 0x70, 0x0e)},  // amber, shaded
    {'g', qRgb(0xb8, 0x5e, 0x0c)},  // grip groove
    {'R', qRgb(0x0b, 0x10, 0x2c)},  // label rim
    {'L', qRgb(0x2f, 0x4a, 0x9a)},  // label, top
    {'N', qRgb(0x1e, 0x30, 0x70)},  // label
    {'n', qRgb(0x12, 0x1b, 0x48)},  // label, bottom
    {'W', qRgb(0xff, 0xff, 0xff)},  // play symbol
    {'w', qRgb(0x8c, 0x9c, 0xd8)},  // play symbol's edge
    {'S', qRgb(0x3a, 0x1c, 0x06)},  // connector socket
    {'P', qRgb(0xff, 0xd8, 0x6e)},  // connector contacts
    {'D', qRgb(0x8a, 0x45, 0x0a)},  // deep shadow
}};

// Size is both the number of rows and the length of each, so the image is square.
template <std::size_t Size>
QImage fromRows(const std::array<std::string_view, Size>& rows)
{
    const int side = static_cast<int>(Size);
    QImage image(side, side, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const Ink& ink : palette)
        table.append(ink.colour);
    // The colours are added in palette order, so that index i in a pixel finds the colour of
    // palette[i].
    image.setColorTable(table);
    for (std::size_t y = 0; y < Size; ++y) {
        // Rows are fetched one at a time because QImage aligns each to four bytes, which a side
        // not divisible by four would pad.
        uchar* line = image.scanLine(int(y));
        for (std::size_t x = 0; x < Size; ++x) {
            // A character with no palette entry keeps index 0 and comes out transparent, with no
            // error.
            int index = 0;
            for (std::size_t i = 0; i < palette.size(); ++i) {
                // Case matters: N is 9 and n is 10. The row starting KHANNNWw becomes 1, 2, 3, 9,
                // 9, 9, 11, 12.
                if (palette[i].key == rows[y][x])
                    index = int(i);
            }
            line[x] = uchar(index);
        }
    }
    return image;
}

// clang-format off
constexpr std::array<std::string_view, 16> rows16{
    ".KKKKKKKKKKK....",
    "KHHHHHHHHHHHK...",
    "KHAgggggggAAAK..",
    "KHAAAAAAAAAAACK.",
    "KHALLLLLLLLLLBCK",
    "KHANNNWwNNNNNBCK",
    "KHANNNWWwNNNNBCK",
    "KHANNNWWWwNNNBCK",
    "KHANNNWWWWNNNBCK",
    "KHANNNWWWwNNNBCK",
    "KHANNNWWwNNNNBCK",
    "KHANNNWwNNNNNBCK",
    "KHAnnnnnnnnnnBCK",
    "KHCCCCCCCCCCCCCK",
    ".KKKSPSPPSPSKKK.",
    "...KKKKKKKKKK...",
};

// Drawn separately rather than doubled from the small icon, but with the same palette keys. A new
// character here needs a palette entry first.
constexpr std::array<std::string_view, 32> rows32{
    "...KKKKKKKKKKKKKKKKKKKKK........",
    "..KHHHHHHHHHHHHHHHHHHHHHK.......",
    ".KHAAAAAAAAAAAAAAAAAAAAACK......",
    ".KHAAAAAAAAAAAAAAAAAAAAAACK.....",
    ".KHAAAgggggggggggggggAAAAACK....",
    ".KHAAAHHHHHHHHHHHHHHHAAAAAACK...",
    ".KHAAAAAAAAAAAAAAAAAAAAAAAAACK..",
    ".KHAAAgggggggggggggggAAAAAAAACK.",
    ".KHAAAHHHHHHHHHHHHHHHAAAAAAAACK.",
    ".KHAAAAAAAAAAAAAAAAAAAAAAAAAACK.",
    ".KHBBBRRRRRRRRRRRRRRRRRRRRBBBCK.",
    ".KHBBRLLLLLLLLLLLLLLLLLLLLRBBCK.",
    ".KHBBRLLLLLLWWwLLLLLLLLLLLRBBCK.",
    ".KHBBRNNNNNNWWWwNNNNNNNNNNRBBCK.",
    ".KHBBRNNNNNNWWWWWwNNNNNNNNRBBCK.",
    ".KHBBRNNNNNNWWWWWWwNNNNNNNRBBCK.",
    ".KHBBRNNNNNNWWWWWWWWwNNNNNRBBCK.",
    ".KHBBRNNNNNNWWWWWWWWWwNNNNRBBCK.",
    ".KHBBRNNNNNNWWWWWWWWwNNNNNRBBCK.",
    ".KHBBRNNNNNNWWWWWWwNNNNNNNRBBCK.",
    ".KHBBRNNNNNNWWWWWwNNNNNNNNRBBCK.",
    ".KHCCRNNNNNNWWWwNNNNNNNNNNRCCCK.",
    ".KHCCRnnnnnnWWwnnnnnnnnnnnRCCCK.",
    ".KHCCRnnnnnnnnnnnnnnnnnnnnRCCCK.",
    ".KHCCCRRRRRRRRRRRRRRRRRRRRCCCCK.",
    ".KHCCCCCCCCCCCCCCCCCCCCCCCCCCCK.",
    ".KHCCCCCCCCCCCCCCCCCCCCCCCCCCCK.",
    "..KKKKDDDDDDDDDDDDDDDDDDDDKKKK..",
    "......KPSPPSPPSPPSPPSPPSPK......",
    "......KPSPPSPPSPPSPPSPPSPK......",
    "......KPSPPSPPSPPSPPSPPSPK......",
    ".......KKKKKKKKKKKKKKKKKK.......",
};
// clang-format on

static_assert([] {
    // A forgotten row is caught too: the array would fill up with an empty view, whose size is 0.
    // The check covers lengths only, not whether the characters are in the palette.
    for (const auto& row : rows16) {
        if (row.size() != 16)
            return false;
    }
    for (const auto& row : rows32) {
        if (row.size() != 32)
            return false;
    }
    return true;
}());

}  // namespace

// The array's length picks the template's size, so the image is 16 pixels a side. Each call builds
// a new one.
QImage PixelIcon::icon16()
{
    return fromRows(rows16);
}

QImage PixelIcon::icon32()
{
    return fromRows(rows32);
}

}  // namespace vdz::assets
