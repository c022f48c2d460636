/*
 * One worker thread owns the store: callers append tasks under the mutex and signal, and the
 * worker takes them one at a time from the front. A task runs with the mutex released, so posting
 * never waits for the disk. The same condition variable wakes the worker for new tasks and drain()
 * for finished ones.
 */
#include "catalog/collection/library_writer.h"

namespace vdz {

// The thread member is declared last, so the mutex, queue and flags exist before run() first uses
// them.
LibraryWriter::LibraryWriter(std::filesystem::path folder) : store_(std::move(folder)), thread_([this] { run(); }) {}

LibraryWriter::~LibraryWriter()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void LibraryWriter::post(Task task)
{
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    changed_.notify_all();
}

void LibraryWriter::drain()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return tasks_.empty() && !busy_; });
}

void LibraryWriter::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        // Stopping alone does not end the loop; the queue has to be empty too.
        if (tasks_.empty())
            return;
        Task task = std::move(tasks_.front());
        tasks_.pop_front();
        // The running task has already left the queue, so without this flag drain() would return
        // while it still works.
        busy_ = true;
        lock.unlock();
        task(store_);
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace vdz
