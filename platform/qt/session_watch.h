#pragma once

#include <QObject>

#include <chrono>
#include <map>
#include <optional>

#include "platform/os/process_launcher.h"
#include "platform/os/session_processes.h"

class QSocketNotifier;
class QTimer;

namespace vdz {

// A child of ours started in a session of its own, followed to the end of the
// last process of that session: children that outlive it, grandchildren in
// groups of their own. Each member is watched through its pidfd, and the
// session is listed again whenever one ends (a member is only ever started
// by a living member), so nothing is polled. The child itself is reaped here.
class SessionWatch : public QObject {
    Q_OBJECT

public:
    // What is left after SIGTERM gets SIGKILL this much later.
    static constexpr std::chrono::milliseconds kKillAfter{5000};

    // Takes over `child.pidfd`.
    SessionWatch(WatchedChild child, QObject* parent = nullptr);
    ~SessionWatch() override;

    pid_t session() const { return child_.pid; }
    bool running() const { return running_; }
    bool stopping() const { return stopping_; }
    // The members being followed now.
    std::size_t followed() const { return members_.size() + (childEnd_ ? 0 : 1); }

    // SIGTERM to every process of the session, SIGKILL to what is left after
    // kKillAfter.
    void stop();

signals:
    // The child started ended (the session may live on).
    void childEnded(vdz::ChildEnd end);
    // No process of the session is left; `end` is the started child's.
    void ended(vdz::ChildEnd end);

private:
    void childReadable();
    void follow();
    void signalAll(SessionProcesses::Signal sig);

    WatchedChild child_;
    QSocketNotifier* childNotifier_ = nullptr;
    std::optional<ChildEnd> childEnd_;
    std::map<pid_t, std::pair<int, QSocketNotifier*>> members_;  // by pid: pidfd and its notifier
    QTimer* kill_ = nullptr;
    bool running_ = true;
    bool stopping_ = false;
};

}  // namespace vdz
