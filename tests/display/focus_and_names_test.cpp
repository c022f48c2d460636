/*
 * Checks that the keyboard focus can be seen in the catalog, Options and About windows, that
 * controls and pictures carry names for screen readers, and that long game names cut in the list
 * can still be read in full. The focus checks compare rendered pictures of a control with and
 * without the focus. Dialog checks run in a callback given to ModalDialogWatcher, which is set up
 * before the key that opens the dialog is sent. Both fixtures store their files and options before
 * opening the window.
 */
#include "catalog_fixture.h"
#include "modal_dialog_watcher.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

#include "catalog/control/game_list_model.h"

namespace vdz::test {
namespace {

QImage look(QWidget& widget)
{
    return widget.grab().toImage();
}

// Tabs once through the window's focus chain, from the control that has the
// focus: each control looks different with the focus than without it.
void expectFocusSeenAlongTheChain(QWidget& window, int controls)
{
    // The first walk pictures each control just after Tab has left it; the second comes round
    // again and compares it with the focus on. Key presses go to the application's focus widget,
    // so the window has to be active and have a focused control before the call.
    QWidget* const first = window.focusWidget();
    ASSERT_NE(first, nullptr);
    std::vector<std::pair<QWidget*, QImage>> unfocused;
    QWidget* widget = first;
    for (int i = 0; i < controls; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), widget);
        unfocused.emplace_back(widget, look(*widget));
        widget = QApplication::focusWidget();
        if (widget == first)
            break;
    }
    // These two checks pin the length of the chain: with 4 expected, a fifth control leaves widget
    // short of first, while a chain of 3 breaks out early with three pictures.
    ASSERT_EQ(widget, first) << "the chain has more controls than " << controls;
    ASSERT_EQ(static_cast<int>(unfocused.size()), controls);
    for (const auto& [control, before] : unfocused) {
        // This ends because the first walk proved that the chain closes on itself through each of
        // these controls.
        while (QApplication::focusWidget() != control)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(look(*control), before) << control->objectName().toStdString() << " shows no focus";
    }
}

// Every control, and every picture, has a name a screen reader reads.
void expectAccessibleNames(QWidget& window)
{
    int named = 0;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(widget);
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget)
            || qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractItemView*>(widget);
        // A label with neither a frame nor a pixmap is plain text and is passed over; a framed one
        // counts even while it holds no pixmap.
        const bool picture = label && (label->frameShape() != QFrame::NoFrame || !label->pixmap().isNull());
        if (!control && !picture)
            continue;
        if (!widget->isVisible() || widget->objectName().startsWith(QLatin1String("qt_")))
            continue;  // the toolkit's own parts, a list box's closed popup

        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr) << widget->objectName().toStdString();
        EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty())
            << window.objectName().toStdString() << ": " << widget->objectName().toStdString() << " has no name";
        ++named;
    }
    // Fails when the filters above let nothing through, which would otherwise pass with no name
    // checked.
    EXPECT_GT(named, 0);
}

// A pixel of a button's face between its outline and its focus frame.
QRgb face(QWidget& button)
{
    return look(button).pixel(2, button.height() / 2);
}

class FocusAndNames : public CatalogFixture {
public:
    void SetUp() override
    {
        addFiles({"ALPHA.GCS", "BETA.GCS"});
        storeOptions(installEmulator(gameDir_));
        openWindow();
    }
};

TEST_F(FocusAndNames, CatalogShowsWhereTheFocusIsAndStillTellsTheDefaultButton)
{
    expectFocusSeenAlongTheChain(*window_, 4);

    button("cmdOptions").setFocus(Qt::TabFocusReason);
    // The focus sits on a third button here, so it cannot account for a difference between these
    // two.
    EXPECT_NE(face(button("cmdPlay")), face(button("cmdExit"))) << "the default button looks like any other";
    button("cmdPlay").setFocus(Qt::TabFocusReason);
    EXPECT_NE(face(button("cmdPlay")), face(button("cmdExit")));
}

TEST_F(FocusAndNames, OptionsDialogShowsWhereTheFocusIs)
{
    ModalDialogWatcher watcher([](QDialog& dialog) {
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // Three check boxes, four boxes, four lists, OK and Cancel.
        expectFocusSeenAlongTheChain(dialog, 13);
        expectAccessibleNames(dialog);
    });
    QTest::keyClick(&list(), Qt::Key_O, Qt::ControlModifier);
    settle();  // the dialog opens once the options file is read
    // Without this the test would pass if no dialog had opened and the callback had never run.
    EXPECT_EQ(watcher.seen.size(), 1);
}

TEST_F(FocusAndNames, AboutBoxShowsItsFocusedButton)
{
    ModalDialogWatcher watcher([](QDialog& dialog) {
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"));
        // The chain walk needs Tab to reach a different control, so here the unfocused look comes
        // from clearing the focus, and Tab then brings it back.
        ok->clearFocus();
        const QImage before = look(*ok);
        QTest::keyClick(&dialog, Qt::Key_Tab);
        ASSERT_TRUE(ok->hasFocus());
        EXPECT_NE(look(*ok), before);
        expectAccessibleNames(dialog);
    });
    QTest::keyClick(&list(), Qt::Key_F1);
    EXPECT_EQ(watcher.seen.size(), 1);
}

TEST_F(FocusAndNames, CatalogControlsHaveAccessibleNames)
{
    expectAccessibleNames(*window_);
}

// ---- Long names --------------------------------------------------------------

class LongNames : public CatalogFixture {
public:
    // The two names differ only in the digit before the extension, so mixing up their rows would
    // show in the tests.
    static constexpr const char* kLong1 = "Knight Zombie Tangerine Fortress Deluxe Edition 1.gcs";
    static constexpr const char* kLong2 = "Knight Zombie Tangerine Fortress Deluxe Edition 2.gcs";

    void SetUp() override
    {
        addFiles({"A.GCS", kLong1, kLong2});
        storeOptions(installEmulator(gameDir_));
        openWindow();
    }
    QPoint rowCentre(int row) const { return list().visualRect(list().model()->index(row, 0)).center(); }
};

TEST_F(LongNames, OnlyARowThatCutsItsNameHasATooltipWithTheWholeName)
{
    ASSERT_EQ(shownGames(), QStringList({"A.GCS", kLong1, kLong2}));

    EXPECT_EQ(list().cutNameAt(rowCentre(0)), QString());
    EXPECT_EQ(list().cutNameAt(rowCentre(1)), QLatin1String(kLong1));
    EXPECT_EQ(list().cutNameAt(rowCentre(2)), QLatin1String(kLong2));
    EXPECT_EQ(list().cutNameAt(QPoint(2, list().viewport()->height() - 2)), QString());  // below the rows

    QHelpEvent onLong(QEvent::ToolTip, rowCentre(2), list().viewport()->mapToGlobal(rowCentre(2)));
    QApplication::sendEvent(list().viewport(), &onLong);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QLatin1String(kLong2));

    // A QEvent starts out accepted, so a false value shows that the event was turned down. The
    // tooltip opened for row 2 may still be on the screen, so its visibility would prove nothing.
    QHelpEvent onShort(QEvent::ToolTip, rowCentre(0), list().viewport()->mapToGlobal(rowCentre(0)));
    QApplication::sendEvent(list().viewport(), &onShort);
    EXPECT_FALSE(onShort.isAccepted());
}

TEST_F(LongNames, AScreenReaderReadsTheWholeName)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&list());
    ASSERT_NE(accessible, nullptr);
    ASSERT_EQ(accessible->childCount(), 3);
    EXPECT_EQ(accessible->child(1)->text(QAccessible::Name), QLatin1String(kLong1));
    EXPECT_EQ(accessible->child(2)->text(QAccessible::Name), QLatin1String(kLong2));
}

}  // namespace
}  // namespace vdz::test
