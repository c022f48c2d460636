/*
 * Opens the about box from a real catalog window, by F1 or by the Help menu's action, and examines
 * it while it is up. The box is modal, so a ModalDialogWatcher has to be in place before the key
 * or action is sent; its callback does the checks and the closing.
 */
#include "catalog_fixture.h"
#include "modal_dialog_watcher.h"

#include <QAction>
#include <QTest>

#include "about/frm_about.h"
#include "platform/qt/twips.h"

namespace vdz::test {
namespace {

// The emulator is stored in the constructor, before a window exists: without one the catalog
// starts by leading the user through the options, and that dialog would come first.
class AboutBox : public CatalogFixture {
protected:
    AboutBox() { storeOptions(installEmulator(gameDir_)); }

    // Opens the box with F1 and hands it, shown, to the check.
    void withAboutBox(const std::function<void(frmAbout&)>& check)
    {
        openWindow();
        bool shown = false;
        ModalDialogWatcher watcher([&](QDialog& dialog) {
            auto* box = qobject_cast<frmAbout*>(&dialog);
            // A failed ASSERT leaves only this lambda, not the test. shown then stays false, so
            // the expectation after the key press fails as well.
            ASSERT_NE(box, nullptr);
            shown = true;
            check(*box);
        });
        QTest::keyClick(window_.get(), Qt::Key_F1);
        // Without this a key that opens nothing would pass, since none of the checks would have
        // run.
        EXPECT_TRUE(shown);
    }
};

TEST_F(AboutBox, ShowsTheCreditsInTheirFontsCentredOverTheCatalog)
{
    withAboutBox([&](frmAbout& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("About Vadodozav Games ..."));
        EXPECT_EQ(box.parentWidget(), window_.get());
        EXPECT_TRUE(box.isModal());
        // A twip is 1/1440 inch, so at 96 dots per inch 15 of them make a pixel and the box is 223
        // by 88 pixels.
        EXPECT_EQ(box.size(), Twips::size(3345, 1320));
        EXPECT_EQ(box.windowType(), Qt::Tool);
        EXPECT_FALSE(box.windowFlags() & Qt::WindowCloseButtonHint);
        // The slack of 2 allows for rounding: one pixel across and one down still pass.
        EXPECT_LE((box.frameGeometry().center() - window_->frameGeometry().center()).manhattanLength(), 2);

        const struct {
            QLabel& label;
            const char* family;
            int points;
            bool italic;
        } fonts[] = {
            {box.lblCreator(), "Times New Roman", 10, true},
            {box.Label1(), "Times New Roman", 10, true},
            {box.lblYear(), "Symbol", 9, false},
        };
        for (const auto& f : fonts) {
            const QString name = f.label.objectName();
            EXPECT_EQ(f.label.font().family(), QLatin1String(f.family)) << name.toStdString();
            EXPECT_EQ(f.label.font().pointSize(), f.points) << name.toStdString();
            EXPECT_EQ(f.label.font().italic(), f.italic) << name.toStdString();
            EXPECT_FALSE(f.label.text().isEmpty()) << name.toStdString();
            // Sized to the text: nothing cut off.
            EXPECT_GE(f.label.width(), f.label.sizeHint().width()) << name.toStdString();
            EXPECT_TRUE(box.rect().contains(f.label.geometry())) << name.toStdString();
        }
        EXPECT_EQ(box.lblCreator().text(), QStringLiteral("Created by"));
    });
}

TEST_F(AboutBox, OkIsTheOnlyControlThatTakesTheFocus)
{
    withAboutBox([](frmAbout& box) {
        auto* ok = box.findChild<QPushButton*>(QStringLiteral("cmdOK"));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(box.focusWidget(), ok);
        EXPECT_TRUE(ok->isDefault());
        // Tabbing must have nowhere else to go, so every child but the button has to refuse the
        // focus, the labels included.
        for (const QWidget* child : box.findChildren<QWidget*>())
            EXPECT_TRUE(child == ok || child->focusPolicy() == Qt::NoFocus) << child->objectName().toStdString();
    });
}

TEST_F(AboutBox, ClosesByOkEnterOrEscape)
{
    const struct {
        const char* way;
        std::function<void(frmAbout&)> act;
    } cases[] = {
        {"OK", [](frmAbout& box) { QTest::mouseClick(box.findChild<QPushButton*>("cmdOK"), Qt::LeftButton); }},
        {"Enter", [](frmAbout& box) { QTest::keyClick(box.focusWidget(), Qt::Key_Return); }},
        {"Escape", [](frmAbout& box) { QTest::keyClick(box.focusWidget(), Qt::Key_Escape); }},
    };
    for (const auto& c : cases) {
        // Each way of closing gets a freshly opened box, and the visibility is checked inside the
        // callback: the act itself has to hide the box before it returns.
        withAboutBox([&](frmAbout& box) {
            c.act(box);
            EXPECT_FALSE(box.isVisible()) << c.way;
        });
    }
}

TEST_F(AboutBox, HelpMenuOpensItToo)
{
    openWindow();
    ModalDialogWatcher watcher;
    window_->findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger();
    // Comparing the whole list also fails when a second dialog appears. The class name carries its
    // namespace.
    EXPECT_EQ(watcher.seen, QStringList{QStringLiteral("vdz::frmAbout")});
}

}  // namespace
}  // namespace vdz::test
