#pragma once

#include <sys/types.h>

#include <vector>

namespace vdz {

// The processes of one session, as /proc lists them. A session's number is not
// given to another process while any member lives, so the list is that
// session's. A member that starts a session of its own (a daemon, Wine's
// server and its services) has left it.
class SessionProcesses {
public:
    // The members still running (zombies are over), the leader included.
    static std::vector<pid_t> members(pid_t session);
    // The session `pid` belongs to, -1 when it is gone or a zombie.
    static pid_t sessionOf(pid_t pid);
    // A pidfd for that member, -1 when it is gone or no longer a member: it
    // refers to the member itself even should its number be reused later.
    static int open(pid_t pid, pid_t session);
    enum class Signal {
        Terminate,  // SIGTERM: asked to end
        Kill,       // SIGKILL
    };
    // The signal to the process the pidfd refers to; false once it is gone.
    static bool signal(int pidfd, Signal sig);
    // SIGKILL to the process group `leader` heads (a session's leader heads
    // one of the same number), all at once.
    static void killGroup(pid_t leader);
};

}  // namespace vdz
