#include "platform/qt/focus_style.h"

#include "platform/qt/deferred_icon.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>
#include <QStyleOption>

namespace vdz {

FocusStyle::FocusStyle() : QProxyStyle()
{
    setObjectName(QStringLiteral("focusStyle"));
}

void FocusStyle::install()
{
    QApplication::setStyle(new FocusStyle);  // the application owns it
}

void FocusStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    // A list has no focus frame of its own while it has no current row.
    if (element == PE_Frame && (option->state & State_HasFocus) && qobject_cast<const QAbstractItemView*>(widget)) {
        QProxyStyle::drawPrimitive(PE_FrameLineEdit, option, painter, widget);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void FocusStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    // The base style marks a focused button by its outline, which the default
    // button always has; its focus frame tells them apart.
    if (element == CE_PushButton && (option->state & State_HasFocus)) {
        QStyleOptionFocusRect frame;
        frame.QStyleOption::operator=(*option);
        frame.rect = subElementRect(SE_PushButtonFocusRect, option, widget);
        QProxyStyle::drawPrimitive(PE_FrameFocusRect, &frame, painter, widget);
    }
}

QIcon FocusStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    if (option || (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton))
        return QProxyStyle::standardIcon(icon, option, widget);
    return DeferredIcon::make(
        [style = QPointer<const FocusStyle>(this), icon, widget = QPointer<const QWidget>(widget)] {
            return style ? style->QProxyStyle::standardIcon(icon, nullptr, widget.data()) : QIcon();
        });
}

}  // namespace vdz
