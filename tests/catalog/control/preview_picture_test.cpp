#include "catalog/control/preview_picture.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include "picture_bytes.h"
#include "temp_dir.h"

namespace vdz {
namespace {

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
        const int start = static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8;
        const int rowBytes = (picture.width() * 24 + 31) / 32 * 4;
        QByteArray flipped = bytes.left(start);
        for (int row = picture.height() - 1; row >= 0; --row)
            flipped += bytes.mid(start + row * rowBytes, rowBytes);
        const std::int32_t height = -picture.height();
        for (int i = 0; i < 4; ++i)
            flipped[22 + i] = static_cast<char>((height >> (8 * i)) & 0xff);
        return flipped;
    };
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
        const auto put = [&](quint32 value, int size) {
            for (int i = 0; i < size; ++i)
                bitFields.append(static_cast<char>((value >> (8 * i)) & 0xff));
        };
        constexpr int kSide = 8;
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
