#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vdz::test {

// Our stalling file system (stall_fs) mounted over a folder for one test:
// it shows `backing` at `mountPoint` and stalls calls on command. Unmounted,
// with every stalled call let go, when the object goes.
class StallMount {
public:
    // `stallsFromStart`: commands in force before the mount first answers.
    StallMount(const std::filesystem::path& backing, const std::filesystem::path& mountPoint,
               const std::vector<std::string>& stallsFromStart = {});
    ~StallMount();
    StallMount(const StallMount&) = delete;
    StallMount& operator=(const StallMount&) = delete;

    // The file system answers at the mount point (else why() says what went wrong).
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

    // From now on: reads of files of that name, lookups of entries of that
    // name, or every call, wait until release().
    void stallReads(const std::string& name) { command("read " + name); }
    void stallLookups(const std::string& name) { command("lookup " + name); }
    // Listings of the folder of that name ("/": the mount's root).
    void stallListings(const std::string& name) { command("list " + name); }
    void stopAnswering() { command("dead"); }
    // The calls of that thread (a gettid()) never wait.
    void spare(pid_t thread) { command("spare " + std::to_string(thread)); }
    void release() { command("release"); }
    // A call has started to wait, within the bound.
    bool stalled(std::chrono::milliseconds bound = std::chrono::milliseconds(5000));

    // Lets every call go after `after` unless release() came first, so that a
    // test whose thread blocks on the mount fails instead of hanging.
    void releaseAfter(std::chrono::milliseconds after);

private:
    void command(const std::string& line);
    bool waitForLine(const std::string& prefix, std::size_t& seen, std::chrono::milliseconds bound);
    void write(const std::string& line);
    void unmount();

    std::filesystem::path mountPoint_;
    pid_t daemon_ = -1;
    int toDaemon_ = -1;
    bool mounted_ = false;
    std::string why_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;  // what the daemon said
    std::size_t okSeen_ = 0;
    std::size_t stallsSeen_ = 0;
    std::thread reader_;
    std::thread watchdog_;
    bool watchdogArmed_ = false;
    std::mutex writeMutex_;
};

}  // namespace vdz::test
