#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace vdz {

// The single-instance channel's end of a local (AF_UNIX) stream socket, its
// descriptor owned, non-blocking and close-on-exec. Only a peer of the same
// user is spoken to, either way. A request goes as four bytes of length (big
// endian) and then its bytes; the listening side answers one byte.
class InstanceSocket {
public:
    // The most a request may hold; a longer one is refused unread.
    static constexpr std::size_t kMaxRequest = 8 * 1024;
    static constexpr char kTaken = '1';
    static constexpr char kRefused = '0';

    // The socket for that runtime folder and display. Without a runtime folder
    // (`runtimeDir` unset), a folder of this user's own under `tmpDir` (/tmp
    // when unset) is made and used. Nothing when the folder is not one only
    // this user can enter: then every start is on its own.
    static std::optional<std::filesystem::path> socketFor(const char* runtimeDir, const char* tmpDir,
                                                          const char* display, std::string& why);

    InstanceSocket() = default;
    explicit InstanceSocket(int fd) : fd_(fd) {}
    ~InstanceSocket();
    InstanceSocket(InstanceSocket&& other) noexcept;
    InstanceSocket& operator=(InstanceSocket&& other) noexcept;
    InstanceSocket(const InstanceSocket&) = delete;
    InstanceSocket& operator=(const InstanceSocket&) = delete;

    int fd() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

    // Hands the request to the catalog listening at `path` and waits at most
    // `timeoutMs` for each step; true once it took it.
    static bool handOver(const std::filesystem::path& path, const std::string& request, int timeoutMs);

    // Listens at `path` (mode 0600), taking over a socket that nobody answers
    // on; two starts at once are put in order by a lock beside it. Invalid,
    // with the reason, when it cannot.
    static InstanceSocket listen(const std::filesystem::path& path, std::string& why);

    // The next waiting peer of this listening socket: invalid with `error`
    // set (EAGAIN: none waits; EMFILE, ENFILE: out of descriptors). Peers of
    // another user are closed here and never returned.
    InstanceSocket accept(int& error) const;

    // Reads what has come, up to `room` bytes: the count, 0 at the peer's end,
    // -1 with errno (EAGAIN: nothing yet).
    ssize_t read(char* into, std::size_t room) const;

    // One byte, without waiting: true when it went.
    bool answer(char byte) const;

private:
    int fd_ = -1;
};

}  // namespace vdz
