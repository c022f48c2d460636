#include "platform/os/folder_reader.h"

#include "platform/os/path_resolver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vdz {

namespace {

// Raw directory entries as the kernel hands them out, one buffer at a time.
struct Buffer {
    static constexpr std::size_t kBytes = 64 * 1024;
    std::unique_ptr<char[]> bytes = std::make_unique_for_overwrite<char[]>(kBytes);
    std::size_t size = 0;
};

// Room left in a buffer for at least one more entry of the longest name: a
// buffer with less was filled, and the folder may go on.
constexpr std::size_t kLongestEntry = sizeof(dirent64);

bool readBuffer(int dirFd, Buffer& buffer)
{
    const ssize_t got = ::getdents64(dirFd, buffer.bytes.get(), Buffer::kBytes);
    buffer.size = got > 0 ? static_cast<std::size_t>(got) : 0;
    return buffer.size > 0;
}

// Hands buffers from the reading thread to the visiting one.
class BufferQueue {
public:
    void push(std::unique_ptr<Buffer> buffer)
    {
        {
            const std::lock_guard lock(mutex_);
            buffers_.push_back(std::move(buffer));
        }
        ++signals_;
        ready_.notify_one();
    }
    void finish()
    {
        {
            const std::lock_guard lock(mutex_);
            finished_ = true;
        }
        ++signals_;
        ready_.notify_one();
    }
    // A buffer to read into: one the visitor is done with, else a new one.
    std::unique_ptr<Buffer> take()
    {
        {
            const std::lock_guard lock(mutex_);
            if (!spare_.empty()) {
                auto buffer = std::move(spare_.back());
                spare_.pop_back();
                return buffer;
            }
        }
        return std::make_unique<Buffer>();
    }
    void recycle(std::unique_ptr<Buffer> buffer)
    {
        const std::lock_guard lock(mutex_);
        spare_.push_back(std::move(buffer));
    }
    // Null once the reader has finished and everything was taken.
    std::unique_ptr<Buffer> pop()
    {
        // The next buffer is due within a read; waiting awake for it spares the
        // thread the system's slow wake-up (a millisecond and more on some machines).
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
        for (int spins = 0; signals_ == taken_; ++spins) {
            if (spins % 64 == 0 && std::chrono::steady_clock::now() > until)
                break;
            std::this_thread::yield();
        }
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return finished_ || !buffers_.empty(); });
        if (buffers_.empty())
            return nullptr;
        auto buffer = std::move(buffers_.front());
        buffers_.pop_front();
        ++taken_;
        return buffer;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::unique_ptr<Buffer>> buffers_;
    std::vector<std::unique_ptr<Buffer>> spare_;
    bool finished_ = false;
    std::atomic<unsigned> signals_ = 0;  // pushes and the finish
    unsigned taken_ = 0;                 // the visitor's own count
};

}  // namespace

struct FolderReader::State {
    std::filesystem::path directory;
    int dirFd = -1;
    std::unique_ptr<Buffer> first;
    bool small = true;
    int error = 0;
    std::size_t reportedSize = 0;

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() { closeFolder(); }
    void closeFolder()
    {
        if (dirFd >= 0)
            ::close(dirFd);
        dirFd = -1;
    }
};

FolderReader::Visitor::~Visitor() = default;

FolderReader::FolderReader(const std::filesystem::path& directory) : state_(std::make_unique<State>())
{
    State& s = *state_;
    if (directory.empty())
        return;
    // The name as given, the usual case, opens without a look at each part.
    s.dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (s.dirFd >= 0) {
        s.directory = directory;
    } else {
        const std::optional<std::filesystem::path> found = PathResolver::resolve(directory);
        if (!found) {
            s.error = ENOENT;
            return;
        }
        s.dirFd = ::open(found->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (s.dirFd < 0) {
            s.error = errno;
            return;
        }
        s.directory = *found;
    }
    s.first = std::make_unique<Buffer>();
    if (!readBuffer(s.dirFd, *s.first))
        return;
    // While room is left the folder has most likely ended; the kernel says so
    // for certain with an empty read, made into the rest of the same buffer so
    // a small folder takes one buffer.
    while (Buffer::kBytes - s.first->size >= kLongestEntry) {
        const ssize_t got = ::getdents64(s.dirFd, s.first->bytes.get() + s.first->size, Buffer::kBytes - s.first->size);
        if (got <= 0)
            return;
        s.first->size += static_cast<std::size_t>(got);
    }
    s.small = false;  // a full buffer: the rest is read where readAll() runs
    if (struct stat st{}; ::fstat(s.dirFd, &st) == 0 && st.st_size > 0)
        s.reportedSize = static_cast<std::size_t>(st.st_size);
}

FolderReader::~FolderReader() = default;
FolderReader::FolderReader(FolderReader&& other) noexcept = default;
FolderReader& FolderReader::operator=(FolderReader&& other) noexcept = default;

const std::filesystem::path& FolderReader::directory() const
{
    static const std::filesystem::path none;
    return state_ ? state_->directory : none;
}

int FolderReader::error() const
{
    return state_ ? state_->error : 0;
}

bool FolderReader::small() const
{
    return !state_ || state_->small;
}

std::size_t FolderReader::reportedSize() const
{
    return state_ ? state_->reportedSize : 0;
}

bool FolderReader::statIsRegular(std::string_view name) const
{
    // The name is a d_name from one of our buffers, so it ends in a zero byte.
    struct stat st {};
    return ::fstatat(state_->dirFd, name.data(), &st, 0) == 0 && S_ISREG(st.st_mode);
}

void FolderReader::readAll(Visitor& visitor)
{
    if (!state_)
        return;
    State& s = *state_;
    if (s.dirFd < 0 || !s.first || s.first->size == 0) {
        s.closeFolder();
        return;
    }
    if (s.small) {
        // One buffer held it all: a thread would cost more than it saves.
        visitor.visit(Batch(s.first->bytes.get(), s.first->size));
    } else {
        // A large folder: the visitor works beside the kernel's reading, which dominates.
        BufferQueue queue;
        std::thread visiting([&] {
            while (std::unique_ptr<Buffer> buffer = queue.pop()) {
                visitor.visit(Batch(buffer->bytes.get(), buffer->size));
                queue.recycle(std::move(buffer));
            }
        });
        queue.push(std::move(s.first));
        while (true) {
            auto buffer = queue.take();
            if (!readBuffer(s.dirFd, *buffer))
                break;
            queue.push(std::move(buffer));
        }
        queue.finish();
        visiting.join();
    }
    s.closeFolder();
}

}  // namespace vdz
