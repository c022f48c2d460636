#include "options_dialog/reg_speed_box.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace vdz {

RegSpeedBox::RegSpeedBox(QWidget* parent) : SelectAllLineEdit(parent) {}

bool RegSpeedBox::isDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

std::optional<std::int32_t> RegSpeedBox::valueOf(const QString& text)
{
    if (text.isEmpty() || !isDigits(text))
        return std::nullopt;
    // Leading zeros are fine; any text longer than that is out of range anyway.
    qsizetype first = 0;
    while (first < text.size() - 1 && text[first] == QLatin1Char('0'))
        ++first;
    const QString significant = text.mid(first);
    if (significant.size() > 10)
        return std::nullopt;
    const std::int64_t value = significant.toLongLong();
    if (value < kMinimum || value > kMaximum)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

void RegSpeedBox::keyPressEvent(QKeyEvent* event)
{
    // Shortcuts (Ctrl+V, Ctrl+Z...) and keys that type nothing printable edit as usual.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
    if (!shortcut && printable && !isDigits(typed)) {
        event->accept();
        emit nonDigitWithheld();
        return;
    }
    SelectAllLineEdit::keyPressEvent(event);
}

void RegSpeedBox::inputMethodEvent(QInputMethodEvent* event)
{
    // An input method commits text without key presses; hold it to the same rule.
    if (!isDigits(event->commitString())) {
        event->accept();
        emit nonDigitWithheld();
        return;
    }
    SelectAllLineEdit::inputMethodEvent(event);
}

void RegSpeedBox::focusOutEvent(QFocusEvent* event)
{
    SelectAllLineEdit::focusOutEvent(event);
    if (!isWindowFocusChange(event->reason()))
        emit focusLeft();
}

}  // namespace vdz
