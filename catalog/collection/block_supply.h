#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace vdz {

// Blocks of fresh memory made ready a few ahead on a thread of their own,
// while the caller fills the ones it took: the system's first touch of each
// page is much of what filling costs. take() never waits; when nothing is
// ready the caller makes its own. Blocks never taken are freed at the end.
template <typename Block>
class BlockSupply {
public:
    // `make` gives a block with its pages touched; `ahead` are kept ready.
    BlockSupply(std::function<Block()> make, std::size_t ahead)
        : make_(std::move(make)), ahead_(ahead), thread_([this] { run(); })
    {
    }
    ~BlockSupply()
    {
        {
            const std::lock_guard lock(mutex_);
            ending_ = true;
        }
        wanted_.notify_one();
        thread_.join();
    }
    BlockSupply(const BlockSupply&) = delete;
    BlockSupply& operator=(const BlockSupply&) = delete;

    std::optional<Block> take()
    {
        std::unique_lock lock(mutex_);
        if (ready_.empty())
            return std::nullopt;
        Block block = std::move(ready_.front());
        ready_.pop_front();
        lock.unlock();
        wanted_.notify_one();
        return block;
    }

private:
    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wanted_.wait(lock, [this] { return ending_ || ready_.size() < ahead_; });
            if (ending_)
                return;
            lock.unlock();
            Block block = make_();
            lock.lock();
            ready_.push_back(std::move(block));
        }
    }

    const std::function<Block()> make_;
    const std::size_t ahead_;
    std::mutex mutex_;
    std::condition_variable wanted_;
    std::deque<Block> ready_;  // under mutex_
    bool ending_ = false;      // under mutex_
    std::thread thread_;       // last: it starts once the rest is made
};

}  // namespace vdz
