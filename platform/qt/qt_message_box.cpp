#include "platform/qt/qt_message_box.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>

#include <algorithm>

namespace vdz {

namespace {

// A text taller than half the screen scrolls in a field of its own in the
// label's place, so that the box and its buttons stay on the screen.
void fitOnScreen(QMessageBox& box)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const QScreen* screen = box.parentWidget() ? box.parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!label || !grid || !screen)
        return;
    const QRect room = screen->availableGeometry();
    const int width = std::min(room.width() / 2, 500);
    // The box wraps a line without blanks anywhere.
    const QRect wrapped =
        label->fontMetrics().boundingRect(QRect(0, 0, width, QWIDGETSIZE_MAX), Qt::TextWrapAnywhere, box.text());
    if (wrapped.height() <= room.height() / 2)
        return;
    int row = 0;
    int column = 0;
    int rows = 0;
    int columns = 0;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
    grid->removeWidget(label);
    label->hide();
    auto* text = new QPlainTextEdit(box.text(), &box);
    text->setObjectName(QStringLiteral("txtMessage"));
    text->setReadOnly(true);
    text->setFrameShape(QFrame::NoFrame);
    text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Reads as the box's text, not as a field to type in.
    QPalette palette = text->palette();
    palette.setColor(QPalette::Base, box.palette().color(QPalette::Window));
    text->setPalette(palette);
    text->setFixedSize(width, room.height() / 2);
    grid->addWidget(text, row, column, rows, columns);
}

}  // namespace

void QtMessageBox::show(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, caption(), text, QMessageBox::Ok, parent);
    // Paths and reasons are shown as they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
    fitOnScreen(box);
    box.exec();
}

MessageBox::Answer QtMessageBox::ask(QWidget* parent, const QString& question, const QString& checkText)
{
    QMessageBox box(QMessageBox::NoIcon, caption(), question, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    // Escape or closing the box counts as No, so only a chosen Yes gives true.
    box.setEscapeButton(QMessageBox::No);
    QCheckBox* check = nullptr;
    if (!checkText.isEmpty()) {
        check = new QCheckBox(checkText, &box);
        check->setObjectName(QStringLiteral("chkAlso"));
        box.setCheckBox(check);
    }
    const bool yes = box.exec() == QMessageBox::Yes;
    // The box owns the check box, so its state is read before the box goes; it is reported after
    // No as well.
    return {yes, check && check->isChecked()};
}

}  // namespace vdz
