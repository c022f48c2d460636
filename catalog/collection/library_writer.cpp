#include "catalog/collection/library_writer.h"

namespace vdz {

LibraryWriter::LibraryWriter(std::filesystem::path folder, std::chrono::milliseconds busyWait,
                             std::chrono::milliseconds retryPause)
    : store_(std::move(folder)), retryPause_(retryPause)
{
    store_.setBusyWait(busyWait, &givingUp_);
    thread_ = std::thread([this] { run(); });
}

LibraryWriter::~LibraryWriter()
{
    finish(kEndWait);
}

void LibraryWriter::post(Task task)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            ++undone_;
            return;
        }
        tasks_.push_back(std::move(task));
    }
    changed_.notify_all();
}

void LibraryWriter::drain()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return tasks_.empty() && !busy_; });
}

std::size_t LibraryWriter::finish(std::chrono::milliseconds bound)
{
    {
        std::unique_lock lock(mutex_);
        if (!stopping_) {
            changed_.wait_for(lock, bound, [this] { return tasks_.empty() && !busy_; });
            stopping_ = true;
            givingUp_ = true;
        }
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
    std::lock_guard lock(mutex_);
    return undone_ + tasks_.size();
}

void LibraryWriter::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (stopping_) {
            // Closed here, so the end's last look at the disk stays off the window's thread too.
            lock.unlock();
            store_.close();
            return;
        }
        Task& task = tasks_.front();
        busy_ = true;
        lock.unlock();
        const bool done = task(store_);
        lock.lock();
        busy_ = false;
        if (done) {
            tasks_.pop_front();
        } else {
            // Kept first; tried again after the pause unless the end comes first.
            changed_.wait_for(lock, retryPause_, [this] { return stopping_; });
        }
        changed_.notify_all();
    }
}

}  // namespace vdz
