/*
 * Moves windows so that their whole frame, title bar included, lies in the screen's available
 * area. place() does it once for a frame the caller describes; keepOnScreen() leaves an event
 * filter on the window that does it at the first showing and whenever the frame's margins change.
 * Both choose the screen with availableFor() and the position with keptInside().
 */
#include "display/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace vdz {

namespace {

// One axis at a time: in an area from 0 to 1000, a length of 300 at 900 comes back to 700. What is
// too long to fit starts at the area's edge, so its top or left stays visible.
int keptAlong(int start, int length, int areaStart, int areaLength)
{
    if (length >= areaLength || start < areaStart)
        return areaStart;
    return std::min(start, areaStart + areaLength - length);
}

QMargins frameMargins(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// Watches one window: its first showing, and the moment its frame's size
// becomes known (the window manager tells it after the window is mapped).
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
        if (watched != &window_)
            return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::Show) {
            keep(firstShow_);
            firstShow_ = false;
        } else if ((type == QEvent::Move || type == QEvent::Resize) && frameMargins(window_) != margins_) {
            // keep() stores the margins before it moves the window, so the Move event it causes
            // finds them unchanged and does not call it again. For the same reason a user's own
            // drag is left alone.
            keep(false);
        }
        return false;
    }

private:
    // Before its first showing a window's place is its frame's, though the
    // frame is not laid round it yet.
    void keep(bool placeIsFrames)
    {
        margins_ = frameMargins(window_);
        QRect frame = window_.frameGeometry();
        if (placeIsFrames)
            frame.moveTopLeft(window_.geometry().topLeft());
        const QPoint wanted = WindowPlacement::keptInside(frame, WindowPlacement::availableFor(window_, frame));
        if (wanted != frame.topLeft())
            window_.move(wanted);
    }

    QWidget& window_;
    QMargins margins_;
    bool firstShow_ = true;
};

}  // namespace

QPoint WindowPlacement::keptInside(const QRect& frame, const QRect& available)
{
    // No screen was found, so the window stays where it is.
    if (!available.isValid())
        return frame.topLeft();
    return QPoint(keptAlong(frame.left(), frame.width(), available.left(), available.width()),
                  keptAlong(frame.top(), frame.height(), available.top(), available.height()));
}

QRect WindowPlacement::availableFor(const QWidget& window, const QRect& frame)
{
    // Null when the frame's centre lies on no screen, as after a monitor was unplugged.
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
    // The window is its parent and deletes it.
    new ScreenKeeper(window);
}

}  // namespace vdz
