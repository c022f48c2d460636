/*
 * Wraps an eventfd counter that raise() makes non-zero and nothing here reads back, so each later
 * poll finds it readable.
 */
#include "platform/os/wake_event.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace vdz {

WakeEvent::WakeEvent() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeEvent::~WakeEvent()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void WakeEvent::raise()
{
    const std::uint64_t one = 1;
    // A full counter refuses the write, but is non-zero already, so waiters still wake.
    [[maybe_unused]] const ssize_t written = ::write(fd_, &one, sizeof one);
}

WakeEvent::Waited WakeEvent::waitFor(int descriptor) const
{
    pollfd fds[2] = {{descriptor, POLLIN, 0}, {fd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0)
        return errno == EINTR ? Waited::Interrupted : Waited::Failed;
    if (fds[1].revents != 0)
        return Waited::Raised;
    // A hang-up or error on the descriptor also counts as Readable.
    return fds[0].revents != 0 ? Waited::Readable : Waited::Interrupted;
}

bool WakeEvent::raisedWithin(std::chrono::milliseconds timeout) const
{
    pollfd raised = {fd_, POLLIN, 0};
    return ::poll(&raised, 1, static_cast<int>(timeout.count())) > 0;
}

}  // namespace vdz
