#pragma once

#include "platform/os/blocking_work.h"

#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace vdz {

// BlockingWork (why a thread of its own: see there) answered on the thread of
// a QObject, the window's: what it hands back runs there, or never when the
// work was dropped, its bound passed or the object went first. One event type
// carries every answer, to a small receiver owned by that object.
class WindowWork {
public:
    using Answer = std::function<void()>;

    WindowWork() = default;
    // `answered` runs on context's thread at each hand-back; most work hands
    // back once, when it returns. With a bound, `noAnswer` runs instead when
    // the bound passes first, and the work is given up on.
    static WindowWork start(QObject* context, BlockingWork::Work work, Answer answered,
                            std::optional<std::chrono::milliseconds> bound = {}, Answer noAnswer = {});

    // No answer comes any more; the thread is left to end on its own.
    void drop();
    // Started and not dropped (it may have answered already).
    explicit operator bool() const { return work_ != nullptr; }
    BlockingWork* operator->() const { return work_.get(); }

private:
    class Receiver;
    std::shared_ptr<BlockingWork> work_;
    QPointer<QObject> receiver_;
};

}  // namespace vdz
