/*
 * Puts off calling an icon maker until Qt first draws or queries the icon. Each engine call goes
 * through icon(), which runs the maker once and keeps the result for the calls after it.
 */
#include "platform/qt/deferred_icon.h"

#include <QPainter>

#include <utility>

namespace vdz {

QIcon DeferredIcon::make(std::function<QIcon()> make)
{
    return QIcon(new DeferredIcon(std::move(make)));  // the icon owns its engine
}

DeferredIcon::DeferredIcon(std::function<QIcon()> make) : make_(std::move(make)) {}

const QIcon& DeferredIcon::icon()
{
    // A flag rather than icon_.isNull(), so a maker that returns a null icon is not run again.
    if (!made_) {
        icon_ = make_();
        made_ = true;
    }
    return icon_;
}

void DeferredIcon::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize DeferredIcon::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return icon().actualSize(size, mode, state);
}

QPixmap DeferredIcon::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return icon().pixmap(size, mode, state);
}

QList<QSize> DeferredIcon::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return icon().availableSizes(mode, state);
}

bool DeferredIcon::isNull()
{
    return icon().isNull();
}

QIconEngine* DeferredIcon::clone() const
{
    // Cloned before the first use, the copy makes its own icon later; cloned after, it starts with
    // the finished one.
    auto* copy = new DeferredIcon(make_);  // owned by the icon it is cloned for
    copy->icon_ = icon_;
    copy->made_ = made_;
    return copy;
}

}  // namespace vdz
