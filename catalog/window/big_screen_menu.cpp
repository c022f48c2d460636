/*
 * Shows a centred panel of entries over a dimmed background and runs the action of the one picked.
 * Opening replaces the entries and starts at the first; moving stops at the ends instead of
 * wrapping round. The widget handles no input itself: its owner calls move() and choose().
 */
#include "catalog/window/big_screen_menu.h"

#include <QPainter>

#include <algorithm>

namespace vdz {

BigScreenMenu::BigScreenMenu(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bigScreenMenu"));
    hide();
}

void BigScreenMenu::open(std::vector<Entry> entries)
{
    entries_ = std::move(entries);
    current_ = 0;
    show();
    raise();
    update();
}

void BigScreenMenu::move(int rows)
{
    if (entries_.empty())
        return;
    current_ = std::clamp(current_ + rows, 0, static_cast<int>(entries_.size()) - 1);
    update();
}

void BigScreenMenu::choose()
{
    if (current_ < 0 || current_ >= static_cast<int>(entries_.size()))
        return;
    // Copied, and the menu hidden, before the call: the action may call open() again, which
    // replaces entries_ and shows the menu anew. Hiding afterwards would close that new menu.
    const std::function<void()> chosen = entries_[static_cast<std::size_t>(current_)].chosen;
    hide();
    if (chosen)
        chosen();
}

QStringList BigScreenMenu::texts() const
{
    QStringList texts;
    for (const Entry& entry : entries_)
        texts << entry.text;
    return texts;
}

void BigScreenMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 170));
    const QFontMetrics metrics(font());
    const int rowHeight = metrics.height() * 3 / 2;
    const int pad = metrics.height();
    int widest = 0;
    for (const Entry& entry : entries_)
        widest = std::max(widest, metrics.horizontalAdvance(entry.text));
    const int mark = metrics.horizontalAdvance(QStringLiteral("\u2713")) + pad;
    // The width covers a pad, the mark column, the widest text and two more pads; the height
    // leaves half a pad above and below the rows.
    const QSize box(widest + mark + pad * 3, rowHeight * static_cast<int>(entries_.size()) + pad);
    QRect panel(QPoint(), box);
    panel.moveCenter(rect().center());
    painter.fillRect(panel, QColor(32, 36, 48));
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const QRect band(panel.left(), panel.top() + pad / 2 + static_cast<int>(i) * rowHeight, panel.width(),
                         rowHeight);
        if (static_cast<int>(i) == current_)
            painter.fillRect(band, QColor(58, 110, 200));
        painter.setPen(Qt::white);
        // Asked at each paint, so the mark follows the present state. No function, no value and
        // false all leave the column blank.
        const std::optional<bool> checked = entries_[i].checked ? entries_[i].checked() : std::nullopt;
        if (checked && *checked)
            painter.drawText(band.adjusted(pad, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("\u2713"));
        painter.drawText(band.adjusted(pad + mark, 0, -pad, 0), Qt::AlignVCenter | Qt::AlignLeft, entries_[i].text);
    }
}

}  // namespace vdz
