#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "catalog/collection/library_store.h"

namespace vdz {

// The store on a thread of its own: every read and write of the file runs
// there, in the order posted, so the window never waits for the disk.
class LibraryWriter {
public:
    using Task = std::function<void(LibraryStore&)>;

    explicit LibraryWriter(std::filesystem::path folder);
    // What was posted is done first: nothing handed over is lost at a normal end.
    ~LibraryWriter();
    LibraryWriter(const LibraryWriter&) = delete;
    LibraryWriter& operator=(const LibraryWriter&) = delete;

    void post(Task task);
    // Returns once everything posted before has run.
    void drain();

private:
    void run();

    LibraryStore store_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Task> tasks_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace vdz
