#pragma once

#include <QProxyStyle>

namespace vdz {

// The desktop's own style, with its focus indication on every control: the
// toolkit's focus frame on a focused push button too (the default button
// keeps its own look beside it), and its focused-field frame around a
// focused list. Nothing is drawn here; the base style draws what it is asked.
class FocusStyle : public QProxyStyle {
    Q_OBJECT

public:
    FocusStyle();

    // Makes it the application's style.
    static void install();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    // The overflow buttons' icons, which every menu bar makes at its start and
    // seldom shows, are read when first shown: the style's icon files are
    // judged by every image plugin, loaded for it.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace vdz
