#pragma once

#include <QObject>

#include "platform/os/process_launcher.h"

class QSocketNotifier;

namespace vdz {

// Sees a watched child end, on the thread it lives on: its pidfd turns
// readable, the child is reaped (no zombie), ended() tells how. No polling.
// A child still running when the watch goes passes, like every child of
// ours, to whoever reaps for us once this process ends.
class ChildWatch : public QObject {
    Q_OBJECT

public:
    // Takes over `child.pidfd`.
    ChildWatch(WatchedChild child, QObject* parent = nullptr);
    ~ChildWatch() override;

    pid_t pid() const { return child_.pid; }
    bool running() const { return running_; }

signals:
    void ended(vdz::ChildEnd end);

private:
    void readable();

    WatchedChild child_;
    QSocketNotifier* notifier_ = nullptr;
    bool running_ = true;
};

}  // namespace vdz
