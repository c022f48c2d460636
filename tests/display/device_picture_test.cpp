#include "platform/qt/device_picture.h"

#include <QIcon>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "catalog/control/preview_loader.h"
#include "mapped_library.h"
#include "picture_bytes.h"
#include "platform/qt/program_icon.h"
#include "temp_dir.h"

namespace vdz::test {
namespace {

TEST(DevicePicture, ChoosesTheDrawnRatioThatCoversTheScreens)
{
    // The smallest drawn ratio that is not below the screen's is taken, so 1.75 gives 2.0. Above
    // the largest there is only the largest: 4.0 gives 3.0.
    const struct {
        double screen;
        double drawn;
        const char* file;
    } cases[] = {
        {1.0, 1.0, ":/logo.png"},     {1.25, 1.5, ":/logo@1.5x.png"}, {1.5, 1.5, ":/logo@1.5x.png"},
        {1.75, 2.0, ":/logo@2x.png"}, {2.0, 2.0, ":/logo@2x.png"},    {2.5, 3.0, ":/logo@3x.png"},
        {3.0, 3.0, ":/logo@3x.png"},  {4.0, 3.0, ":/logo@3x.png"},    {0.5, 1.0, ":/logo.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DevicePicture::chosenRatio(c.screen), c.drawn) << c.screen;
        EXPECT_EQ(DevicePicture::fileFor(QStringLiteral(":/logo.png"), c.screen), QLatin1String(c.file)) << c.screen;
    }
}

TEST(DevicePicture, EveryRatiosLogoIsDrawnAtItsOwnSizeAndShowsAtTheLogosSize)
{
    for (const double ratio : DevicePicture::kDrawnRatios) {
        const QImage logo = DevicePicture::load(QStringLiteral(":/logo.png"), ratio);
        ASSERT_FALSE(logo.isNull()) << ratio;
        // Parts of a pixel are rounded up: at 1.5 the height is 89 * 1.5 = 133.5, so 134. Shown at
        // that ratio it is 134 / 1.5 = 89.33 high, which is why the logical size below is allowed
        // half a pixel.
        EXPECT_EQ(logo.size(), QSize(static_cast<int>(std::ceil(306 * ratio)), static_cast<int>(std::ceil(89 * ratio))))
            << ratio;
        EXPECT_EQ(logo.devicePixelRatio(), ratio);
        EXPECT_NEAR(logo.deviceIndependentSize().width(), 306, 0.5) << ratio;
        EXPECT_NEAR(logo.deviceIndependentSize().height(), 89, 0.5) << ratio;
    }
}

// The logo and the icon are PNGs, which Qt decodes itself: reading them asks
// no image plugin, so none is loaded. A process of its own, as nothing has
// been read in it before.
TEST(DevicePictureDeathTest, TheLogoAndTheIconLoadNoImagePlugin)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (imagePluginMapped())
                std::_Exit(2);
            for (const double ratio : DevicePicture::kDrawnRatios) {
                if (DevicePicture::load(QStringLiteral(":/logo.png"), ratio).isNull())
                    std::_Exit(3);
            }
            for (const QImage& picture : ProgramIcon::images()) {
                if (picture.isNull())
                    std::_Exit(4);
            }
            if (imagePluginMapped())
                std::_Exit(5);
            // The probe sees them once a picture is left for them to judge.
            if (QImage(QStringLiteral(":/logo.png")).isNull())
                std::_Exit(6);
            if (imagePluginsUnseen())
                std::_Exit(7);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(DevicePicture, APreviewIsScaledOnceToTheDevicePixelsOfItsFrame)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (const double ratio : {1.0, 1.5, 2.0}) {
        const QPixmap shown = DevicePicture::scaled(picture, QSize(239, 175), ratio);
        // The frame's size counts, not the picture's aspect: 40 by 30 becomes 359 by 263 at 1.5,
        // from 358.5 and 262.5.
        EXPECT_EQ(shown.size(), QSize(qRound(239 * ratio), qRound(175 * ratio))) << ratio;
        EXPECT_EQ(shown.devicePixelRatio(), ratio);
    }
}

// The window scales what the loader gives to its frame as it is: a picture of
// another aspect must come filling the frame, or it would be scaled twice.
TEST(PreviewLoader, GivesAPictureOfAnotherAspectScaledToItsFrame)
{
    TempDir dir;
    dir.write("WIDE0000.BMP", pictureBytes(16, 8, Qt::red));
    PreviewLoader loader(nullptr);
    // The spy must listen before load() is called. The answer comes later through the event loop,
    // which wait() runs, and carries the id that load() returned.
    QSignalSpy answered(&loader, &PreviewLoader::answered);
    const std::uint64_t id = loader.load({dir.path(), "WIDE0000.BMP", "WIDE0000.BMP", QSize(120, 90)});
    ASSERT_TRUE(answered.wait(5000));
    ASSERT_EQ(answered.size(), 1);
    EXPECT_EQ(answered[0][0].value<std::uint64_t>(), id);
    EXPECT_EQ(answered[0][1].value<QImage>().size(), QSize(120, 90));
}

TEST(ProgramIcon, HasADrawnPictureForBothSizesAtEveryRatio)
{
    const QIcon icon = ProgramIcon::icon();
    for (const int size : {16, 32}) {
        for (const double ratio : DevicePicture::kDrawnRatios) {
            const int device = qRound(size * ratio);
            // Every size is one of the icon's own: nothing is stretched.
            EXPECT_TRUE(icon.availableSizes().contains(QSize(device, device))) << size << " at " << ratio;
            // QIcon shrinks a larger picture but does not enlarge a smaller one, so this alone
            // would not notice a size that is only scaled down; the check above does. For example,
            // 16 at 1.5 needs a picture of 24.
            EXPECT_EQ(icon.pixmap(QSize(size, size), ratio).size(), QSize(device, device)) << size << " at " << ratio;
        }
    }
}

}  // namespace
}  // namespace vdz::test
