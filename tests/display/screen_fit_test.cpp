// The windows on one screen, given by the run's platform (a screen size) and
// scale factor: each window lies wholly in the screen's available area, the
// pictures are the ones drawn for the screen's ratio. VDZ_EXPECT says what the
// catalog's given place does there: "given" (it fits and stays), "moved" (it is
// brought inside) or "corner" (the window is larger than the screen).
#include "catalog_fixture.h"
#include "modal_dialog_watcher.h"
#include "picture_bytes.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cstdlib>

#include "about/frm_about.h"
#include "options_dialog/frm_options.h"
#include "platform/qt/device_picture.h"
#include "platform/qt/twips.h"

namespace vdz::test {
namespace {

class ScreenFit : public CatalogFixture {
public:
    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    static double ratio() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }
    static std::string expectation() { return qEnvironmentVariable("VDZ_EXPECT").toStdString(); }

    // The whole window; along a side longer than the screen, from its edge.
    static void expectWhole(const QWidget& window, const char* what)
    {
        const QRect frame = window.frameGeometry();
        const QRect area = available();
        const std::string where = std::string(what) + ": frame " + std::to_string(frame.x()) + ","
            + std::to_string(frame.y()) + " " + std::to_string(frame.width()) + "x" + std::to_string(frame.height());
        if (frame.width() <= area.width()) {
            EXPECT_GE(frame.left(), area.left()) << where;
            EXPECT_LE(frame.right(), area.right()) << where;
        } else {
            EXPECT_EQ(frame.left(), area.left()) << where;
        }
        if (frame.height() <= area.height()) {
            EXPECT_GE(frame.top(), area.top()) << where;
            EXPECT_LE(frame.bottom(), area.bottom()) << where;
        } else {
            EXPECT_EQ(frame.top(), area.top()) << where;
        }
    }
};

TEST_F(ScreenFit, CatalogKeepsItsPlaceOrIsBroughtWhollyOnTheScreen)
{
    addFiles({"PACMAN.GCS"});
    storeOptions(installEmulator(gameDir_));
    openWindow();
    const QRect frame = window_->frameGeometry();
    const QPoint given = available().topLeft() + Twips::point(1650, 2520);
    ASSERT_FALSE(expectation().empty()) << "VDZ_EXPECT is not set";

    if (expectation() == "given") {
        EXPECT_EQ(frame.topLeft(), given);
        EXPECT_TRUE(available().contains(frame));
    } else if (expectation() == "moved") {
        EXPECT_NE(frame.topLeft(), given);
        EXPECT_TRUE(available().contains(frame));
        // The least move: a side that fitted where it was keeps its coordinate.
        if (given.x() + frame.width() <= available().right() + 1) {
            EXPECT_LE(std::abs(frame.x() - given.x()), 1);  // less rounding at the scale
        }
    } else {
        EXPECT_GT(frame.height(), available().height());
        EXPECT_EQ(frame.topLeft(), available().topLeft());
    }
    expectWhole(*window_, "catalog");
}

TEST_F(ScreenFit, OptionsAndAboutCentredOverTheCatalogStayOnTheScreen)
{
    addFiles({"PACMAN.GCS"});
    storeOptions(installEmulator(gameDir_));
    openWindow();
    int checked = 0;
    ModalDialogWatcher watcher([&](QDialog& dialog) {
        expectWhole(dialog, dialog.metaObject()->className());
        ++checked;
    });
    window_->findChild<QAction*>(QStringLiteral("mnuOptions"))->trigger();
    settle();  // the dialog opens once the options file is read
    window_->findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger();
    EXPECT_EQ(watcher.seen, QStringList({QStringLiteral("vdz::frmOptions"), QStringLiteral("vdz::frmAbout")}));
    EXPECT_EQ(checked, 2);
}

TEST_F(ScreenFit, PicturesAreTheOnesDrawnForTheScreensRatio)
{
    root_.write("Games/ABCDEF00.BMP", pictureBytes(40, 30, Qt::red));
    addFiles({"ABCDEFGH.GCS"});
    storeOptions(installEmulator(gameDir_));
    openWindow();

    const QPixmap logo = label("imgArvoline").pixmap();
    EXPECT_EQ(logo.devicePixelRatio(), DevicePicture::chosenRatio(ratio()));
    EXPECT_EQ(logo.width(), static_cast<int>(std::ceil(306 * logo.devicePixelRatio())));
    EXPECT_NEAR(logo.deviceIndependentSize().width(), 306, 0.5);

    clickRow(0);
    const QPixmap preview = label("imgPreview").pixmap();
    ASSERT_FALSE(preview.isNull());
    const QSize frame = label("imgPreview").contentsRect().size();
    EXPECT_EQ(preview.devicePixelRatio(), ratio());
    EXPECT_EQ(preview.size(), QSize(qRound(frame.width() * ratio()), qRound(frame.height() * ratio())));

    // The title bar's icon at its logical 16 pixels comes whole from a drawn size.
    const QSize icon = window_->windowIcon().pixmap(QSize(16, 16), ratio()).size();
    EXPECT_EQ(icon, QSize(qRound(16 * ratio()), qRound(16 * ratio())));
}

}  // namespace
}  // namespace vdz::test
