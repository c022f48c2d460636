/*
 * Checks the message box from inside its own blocking show(). Each test sets up a
 * ModalDialogWatcher first; its handler gets the open box, compares it and clicks OK, which lets
 * show() return. The seen flag, set by the handler once the cast has held, proves that the checks
 * ran at all.
 */
#include "platform/qt/qt_message_box.h"

#include "modal_dialog_watcher.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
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
        // ASSERT leaves only the handler here; the watcher then rejects the box, and seen stays
        // false.
        ASSERT_NE(box, nullptr);
        seen = true;
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Arvoline Catalog"));
        EXPECT_EQ(box->text(), QStringLiteral("Could not start <b>/x/arvoline.exe</b>: gone"));
        // Read as rich text, the bold tags in the message would vanish from view; text() returns
        // the raw string either way, so the format is checked too.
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

// Twenty lines of 200 characters without a blank, as a failed run's message
// may hold: the box, its text and its OK lie on the screen.
TEST(QtMessageBox, ALongTextKeepsTheBoxOnTheScreen)
{
    QWidget parent;
    parent.show();
    // The braces add an empty string, a blank line between the sentence and the rest: 22 lines in
    // all.
    QStringList lines{QStringLiteral("The game Alpha.gcs ended with status 3 soon after it started."), {}};
    for (int i = 0; i < 20; ++i)
        lines << QString(200, QLatin1Char('x'));
    bool seen = false;
    test::ModalDialogWatcher watcher([&](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        ASSERT_NE(box, nullptr);
        seen = true;
        EXPECT_EQ(box->text(), lines.join(QLatin1Char('\n')));
        const QRect screen = box->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(box->frameGeometry()))
            << box->frameGeometry().x() << "," << box->frameGeometry().y() << " " << box->frameGeometry().width() << "x"
            << box->frameGeometry().height() << " on " << screen.width() << "x" << screen.height();
        auto* shown = box->findChild<QPlainTextEdit*>(QStringLiteral("txtMessage"));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->toPlainText(), lines.join(QLatin1Char('\n')));
        // A child's position is relative to its parent, so it is mapped to global coordinates
        // before it is compared with the screen's.
        EXPECT_TRUE(screen.contains(QRect(shown->mapToGlobal(QPoint(0, 0)), shown->size())));
        QAbstractButton* ok = box->buttons().first();
        EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
        box->buttons().first()->click();
    });

    QtMessageBox().show(&parent, lines.join(QLatin1Char('\n')));
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace vdz
