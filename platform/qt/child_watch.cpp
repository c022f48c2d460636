/*
 * Turns the child's pidfd becoming readable into one ended() signal: readable() reaps, and only a
 * successful reap disarms the notifier and clears running_ before telling.
 */
#include "platform/qt/child_watch.h"

#include "platform/os/descriptor.h"

#include <QSocketNotifier>

namespace vdz {

ChildWatch::ChildWatch(WatchedChild child, QObject* parent) : QObject(parent), child_(child)
{
    notifier_ = new QSocketNotifier(child_.pidfd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ChildWatch::readable);
}

ChildWatch::~ChildWatch()
{
    // Disarmed before the close, since QObject deletes the notifier only after this body.
    notifier_->setEnabled(false);
    Descriptor::close(child_.pidfd);
}

void ChildWatch::readable()
{
    const std::optional<ChildEnd> end = ProcessLauncher::reap(child_);
    if (!end)
        return;
    notifier_->setEnabled(false);
    running_ = false;
    emit ended(*end);
}

}  // namespace vdz
