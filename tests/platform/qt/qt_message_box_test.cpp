/*
 * Shows a message box and examines it from a handler that the watcher calls while the box is up.
 * The handler ends by clicking the only button, which lets show() return; the checks after it
 * prove that the handler ran and that exactly one dialog was seen.
 */
#include "platform/qt/qt_message_box.h"

#include "modal_dialog_watcher.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QWidget>

#include <gtest/gtest.h>

namespace vdz {
namespace {

TEST(QtMessageBox, ShowsTheTextUnderTheCaptionWithOneOkAndNoIcon)
{
    QWidget parent;
    bool seen = false;
    test::ModalDialogWatcher watcher([&](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        // A failing ASSERT leaves only this handler; the watcher then rejects the box, so the test
        // still ends.
        ASSERT_NE(box, nullptr);
        seen = true;
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Arvoline Catalog"));
        EXPECT_EQ(box->text(), QStringLiteral("Could not start <b>/x/arvoline.exe</b>: gone"));
        // Plain text keeps the "<b>" in the message visible instead of turning it into bold type.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box->parentWidget(), &parent);
        EXPECT_TRUE(box->isModal());
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->standardButton(box->buttons().first()), QMessageBox::Ok);
        box->buttons().first()->click();
    });

    QtMessageBox().show(&parent, QStringLiteral("Could not start <b>/x/arvoline.exe</b>: gone"));

    EXPECT_TRUE(seen);
    EXPECT_TRUE(watcher.seen == QStringList{QStringLiteral("QMessageBox")});
}

}  // namespace
}  // namespace vdz
