#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "catalog/collection/library_store.h"

namespace vdz {

// The store on a thread of its own: every read and write of the file runs
// there, in the order posted, so the window never waits for the disk. A task
// that could not be done yet (a lock, a full disk) stays first and is tried
// again after a pause; what comes after it waits behind it.
class LibraryWriter {
public:
    // True when done, false to be tried again.
    using Task = std::function<bool(LibraryStore&)>;
    static constexpr std::chrono::milliseconds kRetryPause{1000};
    // What the end waits at most for what is still posted.
    static constexpr std::chrono::milliseconds kEndWait{2000};

    explicit LibraryWriter(std::filesystem::path folder,
                           std::chrono::milliseconds busyWait = std::chrono::milliseconds(LibraryStore::kBusyTimeoutMs),
                           std::chrono::milliseconds retryPause = kRetryPause);
    // finish(kEndWait) unless it was called before.
    ~LibraryWriter();
    LibraryWriter(const LibraryWriter&) = delete;
    LibraryWriter& operator=(const LibraryWriter&) = delete;

    void post(Task task);
    // Returns once everything posted before has been done (however long a fault lasts).
    void drain();
    // Waits at most `bound` for everything posted to be done, then gives up
    // the rest, a lock's wait cut short: how many tasks were not done. The
    // thread is joined once it has stopped; one still held by its file system
    // after kEndWait more is let go of, never waited for.
    std::size_t finish(std::chrono::milliseconds bound);
    const std::filesystem::path& file() const;

private:
    struct Shared;
    static void run(Shared& shared);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace vdz
