/*
 * Saves a small BMP, reads it back through PreviewPicture::load, then feeds load a table of broken
 * or oversized files and expects a null image for each. The bytes of the good file are the raw
 * material for the cut and patched cases, so saving and reading it must succeed before the table
 * means anything. Each case goes through a real file, because load takes a path.
 */
#include "catalog/preview_picture.h"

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

    // Keeps the 54 header bytes of the good file and overwrites the width at offset 18 and the
    // height at 22, low byte first: 60000 is 0xEA60 and is stored as 60 EA 00 00. No pixels
    // follow, whatever size is claimed.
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
    const struct {
        const char* what;
        QByteArray bytes;
    } bad[] = {
        {"empty", QByteArray()},
        {"text", QByteArrayLiteral("hello, no picture here")},
        {"header only", valid.left(54)},
        {"truncated", valid.left(valid.size() / 2)},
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
}

}  // namespace
}  // namespace vdz
