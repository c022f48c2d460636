/*
 * Draws a one-line bar of hints, each a light rounded cap holding a button glyph or key name, with
 * its text beside it. The setters store what to show and ask for a repaint; painting looks up each
 * glyph for the current family, so a change of family relabels hints already set. A note, while
 * not empty, replaces the hints without discarding them. The width calculation repeats the steps
 * of the painting to find a font size that fits.
 */
#include "catalog/window/big_screen_hints.h"

#include <QKeySequence>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vdz {

namespace {

QString key(QKeyCombination combination)
{
    return QKeySequence(combination).toString(QKeySequence::NativeText);
}

QString keys(QKeyCombination first, QKeyCombination second)
{
    return key(first) + QLatin1Char('/') + key(second);
}

}  // namespace

BigScreenHints::BigScreenHints(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bigScreenHints"));
}

void BigScreenHints::setFamily(GamepadFamily family)
{
    family_ = family;
    update();
}

void BigScreenHints::setHints(std::vector<Hint> hints)
{
    hints_ = std::move(hints);
    update();
}

void BigScreenHints::setNote(const QString& note)
{
    note_ = note;
    update();
}

// Each control is tied to a button position, and the family picks the name printed there. Play is
// the south button, so it reads A for Xbox and B for Nintendo; Favourite is the north one, Y and
// X. With family None the first switch answers with keyboard keys and the tables go unused.
QString BigScreenHints::glyph(Control control, GamepadFamily family)
{
    // SDL reports the face buttons by their place (south, east, west, north);
    // each family prints its own names on them.
    struct Face {
        const char* south;
        const char* east;
        const char* west;
        const char* north;
        const char* shoulders;
        const char* triggers;
        const char* back;
        const char* start;
    };
    static constexpr Face kXbox{"A", "B", "X", "Y", "LB/RB", "LT/RT", "View", "Menu"};
    static constexpr Face kPlayStation{"\u2715", "\u25CB", "\u25A1", "\u25B3", "L1/R1", "L2/R2", "Share", "Options"};
    static constexpr Face kNintendo{"B", "A", "Y", "X", "L/R", "ZL/ZR", "\u2212", "+"};
    static constexpr Face kOther{"\u2193", "\u2192", "\u2190", "\u2191", "L1/R1", "L2/R2", "Back", "Start"};
    if (family == GamepadFamily::None) {
        switch (control) {
        case Control::Move:
            return QStringLiteral("\u2191/\u2193");
        case Control::Page:
            return keys(Qt::Key_PageUp, Qt::Key_PageDown);
        case Control::FirstLast:
            return keys(Qt::Key_Home, Qt::Key_End);
        case Control::Play:
        case Control::Choose:
            return key(Qt::Key_Return);
        case Control::Favourite:
            return key(Qt::CTRL | Qt::Key_D);
        case Control::Find:
            return key(Qt::CTRL | Qt::Key_F);
        case Control::Menu:
            return key(Qt::Key_Menu);
        case Control::Close:
            return key(Qt::Key_Escape);
        case Control::Leave:
            return key(Qt::Key_F11);
        }
        return {};
    }
    // A connected family without a table of its own falls through to kOther.
    const Face& face = family == GamepadFamily::Xbox ? kXbox
        : family == GamepadFamily::PlayStation       ? kPlayStation
        : family == GamepadFamily::Nintendo          ? kNintendo
                                                     : kOther;
    switch (control) {
    case Control::Move:
        return QStringLiteral("\u271A");  // the D-pad
    case Control::Page:
        // Shoulder and trigger names are plain ASCII in all four tables, so Latin-1 reads them
        // correctly; the face, back and start names can hold UTF-8 symbols and need fromUtf8().
        return QLatin1String(face.shoulders);
    case Control::FirstLast:
        return QLatin1String(face.triggers);
    case Control::Play:
    case Control::Choose:
        return QString::fromUtf8(face.south);
    case Control::Favourite:
        return QString::fromUtf8(face.north);
    case Control::Find:
        return QString::fromUtf8(face.west);
    case Control::Menu:
        return QString::fromUtf8(face.start);
    case Control::Close:
        return QString::fromUtf8(face.east);
    case Control::Leave: {
        // Held together; a plus sign cannot join the Plus button.
        const QString start = QString::fromUtf8(face.start);
        // Xbox gives "View+Menu"; for Nintendo, whose start is itself "+", the two names are
        // joined with " & ".
        return QString::fromUtf8(face.back)
            + (start == QLatin1String("+") ? QStringLiteral(" & ") : QStringLiteral("+")) + start;
    }
    }
    return {};
}

QStringList BigScreenHints::shown() const
{
    if (!note_.isEmpty())
        return {note_};
    QStringList shown;
    for (const Hint& hint : hints_)
        shown << glyph(hint.control, family_) + QLatin1Char(' ') + hint.text;
    return shown;
}

// Has to match the steps in paintEvent(), or the font shrinks too little or too much. With a line
// height of 20 the gap is 10: one hint with a glyph 12 wide and a text 40 wide gives 20 + 22 + 5 +
// 40 + 20 = 107, the last 20 being the right margin.
int BigScreenHints::widthAt(const QFont& font) const
{
    const QFontMetrics metrics(font);
    const int gap = metrics.height() / 2;
    int x = gap * 2;
    for (const Hint& hint : hints_) {
        const QString cap = glyph(hint.control, family_);
        x += std::max(metrics.horizontalAdvance(cap) + gap, metrics.height()) + gap / 2;
        x += metrics.horizontalAdvance(hint.text) + gap * 2;
    }
    return x;
}

void BigScreenHints::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(12, 14, 20));
    // Every hint shows whole: a narrow screen gets smaller ones.
    QFont font = this->font();
    // Goes down a pixel at a time and stops at 8. pixelSize() is -1 for a font sized in points, so
    // the font must be set in pixels for this to act. The hints are measured even while a note is
    // shown, so the note takes their size.
    while (font.pixelSize() > 8 && widthAt(font) > width())
        font.setPixelSize(font.pixelSize() - 1);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int gap = metrics.height() / 2;
    const int middle = height() / 2;
    painter.setPen(QColor(230, 232, 238));
    if (!note_.isEmpty()) {
        painter.drawText(rect().adjusted(gap * 2, 0, -gap * 2, 0), Qt::AlignVCenter | Qt::AlignLeft, note_);
        return;
    }
    int x = gap * 2;
    for (const Hint& hint : hints_) {
        const QString cap = glyph(hint.control, family_);
        const int capWidth = std::max(metrics.horizontalAdvance(cap) + gap, metrics.height());
        const QRectF capRect(x, middle - metrics.height() * 0.6, capWidth, metrics.height() * 1.2);
        QPainterPath path;
        path.addRoundedRect(capRect, capRect.height() / 3, capRect.height() / 3);
        painter.fillPath(path, QColor(230, 232, 238));
        painter.setPen(QColor(12, 14, 20));
        painter.drawText(capRect, Qt::AlignCenter, cap);
        x += capWidth + gap / 2;
        painter.setPen(QColor(230, 232, 238));
        const int textWidth = metrics.horizontalAdvance(hint.text);
        painter.drawText(QRect(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, hint.text);
        x += textWidth + gap * 2;
    }
}

}  // namespace vdz
