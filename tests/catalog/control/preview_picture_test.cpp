/*
 * Writes small pictures and damaged variants of them to a temporary directory, loads them through
 * PreviewPicture::load and checks the size and a few pixels, or that the result is a null image.
 * Hand-built byte arrays give exact control over headers and row order, while other samples come
 * from Qt's own writers. One test runs in a child process, because plugins loaded by an earlier
 * read would spoil its check. The others build a table of inputs, so a new format or kind of
 * damage is usually one more row.
 */
#include "catalog/control/preview_picture.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "mapped_library.h"
#include "picture_bytes.h"
#include "temp_dir.h"

namespace vdz {
namespace {

// Little-endian fields, as BMP headers hold them.
void put(QByteArray& bytes, quint32 value, int size)
{
    // The lowest byte goes first and bytes above size are dropped: put(bytes, 70, 4) appends 46 00
    // 00 00 in hex, and put(bytes, 8, 2) appends 08 00.
    for (int i = 0; i < size; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A 4 x 2 picture of 8 bits a pixel, run-length coded: the bottom row red,
// the top one blue.
QByteArray runLengthBmp()
{
    const QByteArray data = QByteArray::fromHex(
        "0400"
        "0000"
        "0401"
        "0001");
    // Pixel data starts after the 14-byte file header, the 40-byte info header and two 4-byte
    // palette entries, so at byte 62. With 8 bytes of data the file size written below is 70.
    constexpr quint32 kStart = 14 + 40 + 2 * 4;
    QByteArray bytes("BM");
    put(bytes, kStart + data.size(), 4);
    put(bytes, 0, 4);
    put(bytes, kStart, 4);
    for (const quint32 field : {40u, 4u, 2u})
        put(bytes, field, 4);
    put(bytes, 1, 2);
    put(bytes, 8, 2);
    // The leading 1 marks 8-bit run-length coding. Such rows have no fixed length, so the header
    // has to give the coded size; the 2 near the end is the number of palette entries.
    for (const quint32 field : {1u, quint32(data.size()), 2835u, 2835u, 2u, 0u})
        put(bytes, field, 4);
    // Palette order matters: the coded rows refer to entry 0 for red and entry 1 for blue. Stored
    // low byte first, each value becomes blue, green, red and a spare byte.
    for (const quint32 colour : {0x00ff0000u, 0x000000ffu})
        put(bytes, colour, 4);
    return bytes + data;
}

// A red picture of 24 bits a pixel, written by hand: Qt's writer would ask
// every image plugin whether it writes BMP.
QByteArray plainBmp(int width, int height)
{
    // Rows are padded to a multiple of 4 bytes, and the integer division must come before the
    // multiplication. For width 20: 480 + 31 = 511, 511 / 32 = 15, 15 * 4 = 60. For width 1 the 3
    // colour bytes take 4.
    const quint32 rowBytes = (width * 24 + 31) / 32 * 4;
    constexpr quint32 kStart = 14 + 40;
    QByteArray bytes("BM");
    put(bytes, kStart + rowBytes * height, 4);
    put(bytes, 0, 4);
    put(bytes, kStart, 4);
    for (const quint32 field : {40u, quint32(width), quint32(height)})
        put(bytes, field, 4);
    put(bytes, 1, 2);
    put(bytes, 24, 2);
    for (const quint32 field : {0u, rowBytes * height, 2835u, 2835u, 0u, 0u})
        put(bytes, field, 4);
    for (int y = 0; y < height; ++y) {
        QByteArray row;
        // The explicit length is needed because the bytes begin with zeros; read as a C string
        // they would be empty.
        for (int x = 0; x < width; ++x)
            row.append("\x00\x00\xff", 3);  // blue, green, red
        row.resize(rowBytes, '\0');
        bytes += row;
    }
    return bytes;
}

// A one-pixel red GIF: a two-colour table and the codes clear, 0, end.
QByteArray gifBytes()
{
    return QByteArray("GIF89a", 6)
        + QByteArray::fromHex(
               "01000100"
               "800000"
               "ff0000"
               "0000ff")
        + QByteArray::fromHex(
               "2c"
               "0000"
               "0000"
               "0100"
               "0100"
               "00")
        + QByteArray::fromHex(
               "02"
               "02"
               "4401"
               "00"
               "3b");
}

// Asking every image plugin whether it knows a file's bytes loads them all;
// a preview is a BMP, which Qt decodes itself. A process of its own, as no
// picture has been read in it before.
TEST(PreviewPictureDeathTest, ABmpLoadsNoImagePlugin)
{
    // The threadsafe style starts the test program anew for the child instead of only forking, so
    // the child doesn't inherit plugins already mapped here. It has to be set before EXPECT_EXIT
    // runs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each failed step leaves with its own code, 2 to 6, so the reported exit status tells which
    // one it was. Gtest assertions inside the child would not reach the parent's results. The
    // empty pattern accepts any error output.
    EXPECT_EXIT(
        {
            if (test::imagePluginMapped())
                std::_Exit(2);
            const test::TempDir dir;
            const std::filesystem::path file = dir.write("ABCDEF00.BMP", plainBmp(20, 10).toStdString());
            if (PreviewPicture::load(file).size() != QSize(20, 10))
                std::_Exit(3);
            if (test::imagePluginMapped())
                std::_Exit(4);
            // The probe sees a plugin when one is loaded: anything else is asked of them all.
            const std::filesystem::path text = dir.write("GHIJKL00.BMP", "no picture");
            if (!PreviewPicture::load(text).isNull())
                std::_Exit(5);
            if (test::imagePluginsUnseen())
                std::_Exit(6);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Whatever a file is named, its bytes decide what it shows.
TEST(PreviewPicture, ShowsAPictureByItsBytesNotItsName)
{
    test::TempDir dir;
    const QByteArray png = QByteArray::fromStdString(test::pictureBytes(16, 12, Qt::green, "PNG"));
    const QByteArray runLength = runLengthBmp();
    // Cutting 4 bytes from the run-length picture leaves half of its 8 data bytes, which still
    // hold the whole bottom row. That is why this case expects a picture, while the shortened PNG
    // and GIF expect none.
    const struct {
        const char* what;
        const char* name;
        QByteArray bytes;
        QSize size;  // invalid: nothing shown
        QColor bottomLeft;
    } cases[] = {
        {"JPEG named .bmp", "ABCDEF00.BMP", QByteArray::fromStdString(test::pictureBytes(16, 12, Qt::blue, "JPEG")),
         QSize(16, 12), Qt::blue},
        {"PNG named .bmp", "ABCDEF00.BMP", png, QSize(16, 12), Qt::green},
        {"GIF named .bmp", "ABCDEF00.BMP", gifBytes(), QSize(1, 1), Qt::red},
        {"BMP named .jpg", "picture.jpg", QByteArray::fromStdString(test::pictureBytes(16, 12, Qt::red)), QSize(16, 12),
         Qt::red},
        {"BMP, run-length coded", "ABCDEF00.BMP", runLength, QSize(4, 2), Qt::red},
        {"BMP, run-length coded, cut short", "ABCDEF00.BMP", runLength.left(runLength.size() - 4), QSize(4, 2),
         Qt::red},
        {"BM and garbage", "ABCDEF00.BMP", QByteArray("BM") + QByteArray(60, '\xab'), QSize(), {}},
        {"PNG cut short, named .bmp", "ABCDEF00.BMP", png.left(png.size() / 2), QSize(), {}},
        {"GIF cut short, named .bmp", "ABCDEF00.BMP", gifBytes().left(20), QSize(), {}},
        {"text named .jpg", "picture.jpg", QByteArrayLiteral("hello, no picture here"), QSize(), {}},
    };
    for (const auto& c : cases) {
        const std::filesystem::path file = dir.write(c.name, c.bytes.toStdString());
        const QImage shown = PreviewPicture::load(file);
        // Leaving early keeps the pixel check away from a null image; bottomLeft is unused in
        // these rows.
        if (!c.size.isValid()) {
            EXPECT_TRUE(shown.isNull()) << c.what;
            continue;
        }
        // An assertion that ends the test, since the pixel read below is valid only if the height
        // is as expected.
        ASSERT_EQ(shown.size(), c.size) << c.what;
        // The bottom row tells the run-length picture's rows apart: its top row is blue, so a
        // picture shown upside down would fail here.
        const QColor pixel = shown.pixelColor(0, c.size.height() - 1);
        // JPEG is lossy: near the colour, not on it.
        EXPECT_LE(std::abs(pixel.red() - c.bottomLeft.red()) + std::abs(pixel.green() - c.bottomLeft.green())
                      + std::abs(pixel.blue() - c.bottomLeft.blue()),
                  12)
            << c.what << ": " << pixel.name().toStdString();
    }
}

// The good file is checked first and then serves as raw material: its bytes are cut short or given
// other dimensions for the refusals further down.
TEST(PreviewPicture, LoadsAPictureAndRefusesWhatIsNone)
{
    test::TempDir dir;
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString good = QFile::decodeName(dir.path().c_str()) + QStringLiteral("/good.bmp");
    ASSERT_TRUE(image.save(good, "BMP"));
    QByteArray valid;
    {
        QFile file(good);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        valid = file.readAll();
    }
    const QImage loaded = PreviewPicture::load(good);
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.size(), QSize(20, 10));

    // Width sits at byte 18 and height at byte 22, both signed and little-endian, so -5 becomes fb
    // ff ff ff. The result is 54 bytes of header with no pixels, and its other size fields still
    // describe the 20 x 10 picture.
    auto header = [&](std::int32_t width, std::int32_t height) {
        QByteArray bytes = valid.left(54);
        for (int i = 0; i < 4; ++i) {
            bytes[18 + i] = static_cast<char>((width >> (8 * i)) & 0xff);
            bytes[22 + i] = static_cast<char>((height >> (8 * i)) & 0xff);
        }
        return bytes;
    };
    // A whole picture, so only its size can refuse it.
    auto bmp = [](int width, int height) {
        return QByteArray::fromStdString(test::pictureBytes(width, height, Qt::red));
    };
    // The same picture stored top row first: the height negated, the rows reversed.
    auto topDown = [&](const QImage& picture) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "BMP");
        // Bytes 10 and 11 hold the low half of the pixel data's offset, enough for these small
        // headers. The unsigned casts stop a byte of 80 hex or more from turning negative before
        // the shift.
        const int start = static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8;
        const int rowBytes = (picture.width() * 24 + 31) / 32 * 4;
        QByteArray flipped = bytes.left(start);
        // The saved file has its bottom row first, so walking from the last stored row back to the
        // first puts the top row in front.
        for (int row = picture.height() - 1; row >= 0; --row)
            flipped += bytes.mid(start + row * rowBytes, rowBytes);
        const std::int32_t height = -picture.height();
        for (int i = 0; i < 4; ++i)
            flipped[22 + i] = static_cast<char>((height >> (8 * i)) & 0xff);
        return flipped;
    };
    // Only the top row differs, so ignoring the negative height would show blue at (0, 0) and red
    // at (0, 9).
    QImage topRed(20, 10, QImage::Format_RGB32);
    topRed.fill(Qt::blue);
    for (int x = 0; x < 20; ++x)
        topRed.setPixelColor(x, 0, Qt::red);
    const QByteArray downward = topDown(topRed);
    dir.write("top-down.bmp", downward.toStdString());
    const QImage shown = PreviewPicture::load(QFile::decodeName((dir / "top-down.bmp").c_str()));
    ASSERT_EQ(shown.size(), QSize(20, 10));
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(0, 9), QColor(Qt::blue));

    // 32 bits a pixel with colour masks (BI_BITFIELDS), as some painters write them.
    QByteArray bitFields;
    {
        // Hides the file's own put and always appends to bitFields.
        const auto put = [&](quint32 value, int size) {
            for (int i = 0; i < size; ++i)
                bitFields.append(static_cast<char>((value >> (8 * i)) & 0xff));
        };
        constexpr int kSide = 8;
        // The three 4-byte colour masks lie between the header and the pixels, which moves the
        // data from byte 54 to 66. The whole file is 66 + 8 * 8 * 4 = 322 bytes.
        constexpr quint32 kData = 14 + 40 + 12;
        bitFields.append("BM");
        put(kData + kSide * kSide * 4, 4);
        put(0, 4);
        put(kData, 4);
        for (const quint32 field : {40u, quint32(kSide), quint32(kSide)})
            put(field, 4);
        put(1, 2);
        put(32, 2);
        for (const quint32 field : {3u, quint32(kSide * kSide * 4), 2835u, 2835u, 0u, 0u})
            put(field, 4);
        for (const quint32 mask : {0x00ff0000u, 0x0000ff00u, 0x000000ffu})
            put(mask, 4);
        for (int i = 0; i < kSide * kSide; ++i)
            put(0x00ff0000u, 4);
    }
    dir.write("bitfields.bmp", bitFields.toStdString());
    const QImage masked = PreviewPicture::load(QFile::decodeName((dir / "bitfields.bmp").c_str()));
    ASSERT_EQ(masked.size(), QSize(8, 8));
    EXPECT_EQ(masked.pixelColor(4, 4), QColor(Qt::red));

    // Where a limit is tested, kMaxSide + 1 is the smallest side past it. The top-down picture
    // loses 30 bytes, half of its last 60-byte row, so even a small loss has to be refused. Half
    // of the colour-mask file is 161 bytes, so its headers and masks are complete and pixels are
    // what it lacks.
    const struct {
        const char* what;
        QByteArray bytes;
    } bad[] = {
        {"top-down, truncated", downward.left(downward.size() - 30)},
        {"top-down, too tall", header(10, -(PreviewPicture::kMaxSide + 1))},
        {"empty", QByteArray()},
        {"text", QByteArrayLiteral("hello, no picture here")},
        {"header only", valid.left(54)},
        {"truncated", valid.left(valid.size() / 2)},
        {"truncated, with colour masks", bitFields.left(bitFields.size() / 2)},
        {"60000 x 60000", header(60000, 60000)},
        {"too wide", header(PreviewPicture::kMaxSide + 1, 1)},
        {"too many pixels", header(8000, 8000)},
        {"whole, too wide", bmp(PreviewPicture::kMaxSide + 1, 1)},
        {"whole, 40000 x 1", bmp(40000, 1)},
        {"negative width", header(-5, 5)},
    };
    for (const auto& c : bad) {
        // The description doubles as the file name, so it must not contain a slash.
        const std::string name = std::string(c.what) + ".bmp";
        dir.write(name, c.bytes.toStdString());
        EXPECT_TRUE(PreviewPicture::load(QFile::decodeName((dir / name).c_str())).isNull()) << c.what;
    }
    EXPECT_TRUE(PreviewPicture::load(QFile::decodeName((dir / "missing.bmp").c_str())).isNull());

    // A small picture in a file past the byte cap; sparse, so it costs nothing.
    const std::filesystem::path padded = dir.write("padded.bmp", bmp(8, 8).toStdString());
    std::filesystem::resize_file(padded, PreviewPicture::kMaxFileBytes + 1);
    EXPECT_TRUE(PreviewPicture::load(padded).isNull());
}

}  // namespace
}  // namespace vdz
