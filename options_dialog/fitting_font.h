#pragma once

#include <QFont>

class QWidget;

namespace vdz {

// The font of a window laid out at fixed places: the toolkit's own font, made
// half a point smaller at a time while one of the window's fixed texts (labels
// wrapped into their boxes, check-box captions, read-only texts, list entries,
// button captions) would be cut by its control. The places were designed for a
// smaller font than many desktops use; this keeps every text whole.
class FittingFont {
public:
    static constexpr qreal kSmallestPointSize = 6.0;

    // The font for window, whose controls are placed and filled.
    static QFont choose(const QWidget& window);

    // Whether every fixed text of window's controls is whole in font.
    static bool fits(const QWidget& window, const QFont& font);
};

}  // namespace vdz
