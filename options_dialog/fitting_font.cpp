/*
 * Measures a window's texts against the room their controls leave, and picks a font size at which
 * they fit. choose steps down from the window's own font and asks fits at each size; fits goes
 * through the child controls kind by kind and stops at the first text that would be cut. Only font
 * metrics and the style are consulted, and the window itself is not changed: the caller has to set
 * the returned font.
 */
#include "options_dialog/fitting_font.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace vdz {

namespace {

// QLineEdit keeps this much room on either side of its text, inside the frame.
constexpr int kLineEditMargin = 2;

// The caption as drawn: a single & only marks the shortcut letter, so "&OK" is measured as "OK",
// while "&&" stands for one visible & and keeps one.
QString caption(const QAbstractButton& button)
{
    QString text = button.text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text;
}

bool labelFits(const QLabel& label, const QFontMetrics& fm)
{
    if (label.text().isEmpty())
        return true;
    const QRect room = label.contentsRect();
    const int flags = (label.wordWrap() ? Qt::TextWordWrap : 0) | int(label.alignment());
    // The box is made very tall so that wrapped text can run down as far as it needs; the height
    // is judged afterwards. A single word wider than the box still shows up in the width.
    const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 1 << 20), flags, label.text());
    return need.width() <= room.width() && need.height() <= room.height();
}

bool checkBoxFits(const QCheckBox& box, const QFontMetrics& fm)
{
    const QStyle* style = box.style();
    const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &box)
        + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, &box);
    return indicator + fm.horizontalAdvance(caption(box)) <= box.width() && fm.height() <= box.height();
}

bool lineEditFits(const QLineEdit& edit, const QFontMetrics& fm)
{
    const int frame = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit) : 0;
    // With a 2-pixel frame, a box 100 wide leaves 100 - 2 * (2 + 2) = 92 for the text.
    const int room = edit.width() - 2 * (frame + kLineEditMargin);
    return fm.horizontalAdvance(edit.text()) <= room && fm.height() <= edit.height() - 2 * frame;
}

bool comboBoxFits(const QComboBox& combo, const QFontMetrics& fm)
{
    QStyleOptionComboBox option;
    // QComboBox's own initStyleOption is protected, so the fields the style needs to place the
    // edit field are filled in by hand.
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect field =
        combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    // The label is drawn a pixel in from either side of the field.
    const int room = field.width() - 2;
    // Each entry is tested, not just the current one, since the user may select another.
    for (int i = 0; i < combo.count(); ++i) {
        if (fm.horizontalAdvance(combo.itemText(i)) > room)
            return false;
    }
    return fm.height() <= field.height();
}

bool buttonFits(const QPushButton& button, const QFontMetrics& fm)
{
    const int margin = button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
    return fm.horizontalAdvance(caption(button)) + margin <= button.width();
}

}  // namespace

bool FittingFont::fits(const QWidget& window, const QFont& font)
{
    const QFontMetrics fm(font);
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!labelFits(*label, fm))
            return false;
    }
    for (const QCheckBox* box : window.findChildren<QCheckBox*>()) {
        if (!checkBoxFits(*box, fm))
            return false;
    }
    for (const QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        // Only read-only boxes hold fixed texts; typed ones scroll.
        if (edit->isReadOnly() && !lineEditFits(*edit, fm))
            return false;
    }
    for (const QComboBox* combo : window.findChildren<QComboBox*>()) {
        if (!comboBoxFits(*combo, fm))
            return false;
    }
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        if (!buttonFits(*button, fm))
            return false;
    }
    return true;
}

QFont FittingFont::choose(const QWidget& window)
{
    QFont font = window.font();
    if (font.pointSizeF() <= 0)
        return font;  // a pixel-sized font is left as the toolkit gives it
    // The second test keeps the size at 6 or above: 9 can go down to 6, while 6.4 is not reduced
    // at all. At the floor the font is returned even if a text is still cut.
    while (!fits(window, font) && font.pointSizeF() - 0.5 >= kSmallestPointSize)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}

}  // namespace vdz
