/*
 * Follows a session to its end through pidfds. When the child's turns readable, childReadable()
 * reaps it, emits childEnded and calls follow(), which lists the session and puts a notifier on
 * each member it can open; the end of a member runs follow() again. Once the child is reaped and
 * no member is held, running_ goes false and ended is emitted. stop() sends Terminate and starts
 * the timer that sends Kill, both through signalAll().
 */
#include "platform/qt/session_watch.h"

#include "platform/os/descriptor.h"
#include "platform/os/session_processes.h"

#include <QSocketNotifier>
#include <QTimer>

namespace vdz {

SessionWatch::SessionWatch(WatchedChild child, QObject* parent) : QObject(parent), child_(child)
{
    childNotifier_ = new QSocketNotifier(child_.pidfd, QSocketNotifier::Read, this);
    connect(childNotifier_, &QSocketNotifier::activated, this, &SessionWatch::childReadable);
    kill_ = new QTimer(this);
    kill_->setObjectName(QStringLiteral("sessionKill"));
    kill_->setSingleShot(true);
    kill_->setTimerType(Qt::PreciseTimer);  // never before the five seconds are up
    kill_->setInterval(kKillAfter);
    connect(kill_, &QTimer::timeout, this, [this] { signalAll(SessionProcesses::Signal::Kill); });
}

SessionWatch::~SessionWatch()
{
    // Notifiers go quiet before their descriptors close: they are deleted later, as children of
    // this object, and must not watch a number that is closed or already reused.
    childNotifier_->setEnabled(false);
    Descriptor::close(child_.pidfd);
    for (auto& [pid, member] : members_) {
        member.second->setEnabled(false);
        Descriptor::close(member.first);
    }
}

void SessionWatch::childReadable()
{
    const std::optional<ChildEnd> end = ProcessLauncher::reap(child_);
    if (!end)
        return;
    // A pidfd stays readable after its process has ended, so an enabled notifier would fire
    // without end.
    childNotifier_->setEnabled(false);
    childEnd_ = end;
    emit childEnded(*end);
    follow();
}

void SessionWatch::follow()
{
    // A member that ends between the listing and its pidfd may have started
    // another: the session is listed again until every member found is held.
    // Bounded: a member that cannot be held is one that has just gone.
    for (int round = 0, again = 1; again && running_ && round < 100; ++round) {
        again = 0;
        for (const pid_t pid : SessionProcesses::members(session())) {
            if (members_.count(pid) != 0 || (pid == child_.pid && !childEnd_))
                continue;
            const int pidfd = SessionProcesses::open(pid, session());
            if (pidfd < 0) {
                again = 1;
                continue;
            }
            auto* notifier = new QSocketNotifier(pidfd, QSocketNotifier::Read, this);
            members_[pid] = {pidfd, notifier};
            // Found after stop(), a member may have missed its signals. It gets Terminate while
            // the timer runs and Kill once it has fired, as the timer fires only once.
            if (stopping_)
                SessionProcesses::signal(
                    pidfd, kill_->isActive() ? SessionProcesses::Signal::Terminate : SessionProcesses::Signal::Kill);
            connect(notifier, &QSocketNotifier::activated, this, [this, pid] {
                const auto found = members_.find(pid);
                if (found == members_.end())
                    return;
                // This runs inside the notifier's own signal, so it is only disabled here and
                // deleted from the event loop.
                found->second.second->setEnabled(false);
                found->second.second->deleteLater();
                Descriptor::close(found->second.first);
                members_.erase(found);
                follow();
            });
        }
    }
    if (childEnd_ && members_.empty() && running_) {
        // Cleared before ended is emitted, so a slot that calls stop() finds nothing to do.
        running_ = false;
        kill_->stop();
        emit ended(*childEnd_);
    }
}

void SessionWatch::stop()
{
    if (!running_ || stopping_)
        return;
    stopping_ = true;
    kill_->start();
    signalAll(SessionProcesses::Signal::Terminate);
}

void SessionWatch::signalAll(SessionProcesses::Signal sig)
{
    if (!childEnd_)
        SessionProcesses::signal(child_.pidfd, sig);
    // Members the child left behind, and those it started that are not yet followed.
    for (auto& [pid, member] : members_)
        SessionProcesses::signal(member.first, sig);
    for (const pid_t pid : SessionProcesses::members(session())) {
        if (members_.count(pid) != 0 || pid == child_.pid)
            continue;
        const int pidfd = SessionProcesses::open(pid, session());
        if (pidfd < 0)
            continue;
        SessionProcesses::signal(pidfd, sig);
        Descriptor::close(pidfd);
    }
}

}  // namespace vdz
