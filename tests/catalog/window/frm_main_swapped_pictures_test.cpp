// Pictures swapped for things that are no pictures while the catalog runs: a
// FIFO or a device under the picture's name, or behind its link. Opening one
// must never hold the window.
#include "catalog_fixture.h"
#include "picture_bytes.h"

#include <QElapsedTimer>
#include <QTest>

#include "catalog/control/game_list_model.h"

#include <sys/stat.h>

#include <functional>

namespace vdz::test {
namespace {

namespace fs = std::filesystem;

class SwappedPicture : public CatalogFixture {};

TEST_F(SwappedPicture, AFifoOrADeviceInAPicturesPlaceIsRefusedWithoutWaiting)
{
    const struct {
        const char* what;
        bool viaLink;  // the picture is a link, and its target is what gets swapped
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"FIFO renamed over the picture", false, [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }},
        {"device link renamed over the picture", false,
         [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
        {"FIFO renamed over the link's target", true,
         [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }},
    };
    for (const auto& c : cases) {
        fs::remove_all(gameDir_);
        fs::create_directories(gameDir_);
        addFiles({"GAMEAB.gcs", "OTHER.gcs"});
        const fs::path picture = gameDir_ / "GAMEAB00.BMP";
        const fs::path real = root_ / "real.bmp";
        root_.write("real.bmp", pictureBytes(8, 8, Qt::red));
        if (c.viaLink)
            fs::create_symlink(real, picture);
        else
            fs::copy_file(real, picture, fs::copy_options::overwrite_existing);
        storeOptions(installEmulator(gameDir_));
        openWindow();
        clickRow(0);
        ASSERT_EQ(selectedGame(), QStringLiteral("GAMEAB.gcs")) << c.what;
        ASSERT_FALSE(label("imgPreview").pixmap().isNull()) << c.what;
        clickRow(1);

        const fs::path swapped = (c.viaLink ? real : picture).string() + ".new";
        c.make(swapped);
        fs::rename(swapped, c.viaLink ? real : picture);

        const QRect place = list().visualRect(list().model()->index(0, 0));
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, place.center());
        EXPECT_LT(clock.elapsed(), 500) << c.what;
        EXPECT_TRUE(eventually([&] { return label("lblNotAvailable").isVisible(); })) << c.what;
        EXPECT_TRUE(label("imgPreview").pixmap().isNull()) << c.what;
        window_.reset();
        fs::remove(real);
    }
}

}  // namespace
}  // namespace vdz::test
