#include "platform/qt/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace vdz {

namespace {

int keptAlong(int start, int length, int areaStart, int areaLength)
{
    if (length >= areaLength || start < areaStart)
        return areaStart;
    return std::min(start, areaStart + areaLength - length);
}

QMargins marginsOf(const QRect& frame, const QRect& client)
{
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// Watches one window: its first showing, and the moment its frame's size
// becomes known (a window manager frames a window when it maps it, and may
// tell the frame's size only after that).
class ScreenKeeper : public QObject {
public:
    explicit ScreenKeeper(QWidget& window) : QObject(&window), window_(window)
    {
        setObjectName(QStringLiteral("screenKeeper"));
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == &window_ && type == QEvent::Show) {
            keepShowing();
            exposed_ = false;
            if (QWindow* handle = window_.windowHandle(); handle && handle != handle_) {
                handle_ = handle;
                handle->installEventFilter(this);
            }
        } else if (watched == handle_ && (type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize)) {
            // Only a mapped window has its place; its frame may come with the
            // first exposure or with a later move.
            exposed_ = exposed_ || (type == QEvent::Expose && handle_->isExposed());
            if (exposed_ && marginsOf(handle_->frameGeometry(), handle_->geometry()) != margins_)
                keepShown();
        }
        return false;
    }

private:
    // Before its first showing a window's place is its frame's, though the
    // frame is not laid round it yet.
    void keepShowing()
    {
        QRect frame = window_.frameGeometry();
        margins_ = marginsOf(frame, window_.geometry());
        if (firstShow_)
            frame.moveTopLeft(window_.geometry().topLeft());
        firstShow_ = false;
        const QPoint wanted = WindowPlacement::keptInside(frame, WindowPlacement::availableFor(window_, frame));
        if (wanted != frame.topLeft())
            window_.move(wanted);
    }

    // The frame as the window system has it now.
    void keepShown()
    {
        const QRect frame = handle_->frameGeometry();
        margins_ = marginsOf(frame, handle_->geometry());
        const QPoint wanted = WindowPlacement::keptInside(frame, WindowPlacement::availableFor(window_, frame));
        if (wanted != frame.topLeft())
            window_.move(wanted);
    }

    QWidget& window_;
    QWindow* handle_ = nullptr;
    QMargins margins_;
    bool firstShow_ = true;
    bool exposed_ = false;
};

}  // namespace

QPoint WindowPlacement::keptInside(const QRect& frame, const QRect& available)
{
    if (!available.isValid())
        return frame.topLeft();
    return QPoint(keptAlong(frame.left(), frame.width(), available.left(), available.width()),
                  keptAlong(frame.top(), frame.height(), available.top(), available.height()));
}

QRect WindowPlacement::availableFor(const QWidget& window, const QRect& frame)
{
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = window.screen();
    return screen ? screen->availableGeometry() : QRect();
}

void WindowPlacement::place(QWidget& window, const QPoint& frameTopLeft, const QSize& frameSize)
{
    const QRect frame(frameTopLeft, frameSize);
    window.move(keptInside(frame, availableFor(window, frame)));
}

void WindowPlacement::keepOnScreen(QWidget& window)
{
    new ScreenKeeper(window);
}

}  // namespace vdz
