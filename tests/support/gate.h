#pragma once

#include <condition_variable>
#include <mutex>

namespace vdz::test {

// Holds work on another thread until the test opens it, as a file system that
// does not answer would, and lets it go before the test ends.
class Gate {
public:
    void pass()
    {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [&] { return open_; });
    }
    void open()
    {
        const std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

}  // namespace vdz::test
