#pragma once

#include <chrono>

namespace vdz {

// Ends a worker's wait on a descriptor from another thread (an eventfd):
// once raised it stays raised.
class WakeEvent {
public:
    WakeEvent();
    ~WakeEvent();
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;

    // The system gave one.
    bool valid() const { return fd_ >= 0; }
    void raise();

    enum class Waited {
        Readable,     // `descriptor` has something to read
        Raised,       // raise() was called (it wins over Readable)
        Interrupted,  // a signal came first: nothing to tell
        Failed,       // the wait itself failed
    };
    // Waits until `descriptor` is readable or this is raised.
    Waited waitFor(int descriptor) const;
    // Waits up to `timeout` for raise(): true once raised.
    bool raisedWithin(std::chrono::milliseconds timeout) const;

private:
    int fd_ = -1;
};

}  // namespace vdz
