/*
 * Opens a user's file for reading and writing, creating it when absent, and finds the real path
 * behind a link. open() looks at the path with lstat, picks its flags from what it saw, then
 * checks the descriptor it got, as the path may have changed in between. Both open() and target()
 * put links through linkRefusal(), which accepts only owners that are the effective user or root.
 */
#include "platform/user_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vdz {

namespace fs = std::filesystem;

namespace {

// Why a link may not be followed; empty when it may.
std::string linkRefusal(const fs::path& path, const struct stat& link)
{
    if (!UserFile::trusted(link.st_uid))
        return "it is a link that belongs to another user";
    struct stat target {};
    // stat follows the link, so this is the owner of the file at its end, not of the link.
    if (::stat(path.c_str(), &target) != 0)
        return errno == ENOENT ? "it is a link to a file that does not exist" : std::strerror(errno);
    if (!UserFile::trusted(target.st_uid))
        return "it is a link to a file that belongs to another user";
    return {};
}

}  // namespace

bool UserFile::trusted(unsigned owner)
{
    return owner == ::geteuid() || owner == 0;
}

UserFile::Opened UserFile::open(const fs::path& path)
{
    Opened opened;
    // A few rounds: what is at the path may change between the look and the open.
    for (int round = 0; round < 4; ++round) {
        struct stat entry {};
        int flags = O_RDWR | O_NOCTTY | O_CLOEXEC;
        if (::lstat(path.c_str(), &entry) != 0) {
            if (errno != ENOENT) {
                opened.error = std::strerror(errno);
                return opened;
            }
            // O_EXCL fails with EEXIST if something has appeared since the look, which leads to
            // another round.
            flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
        } else if (S_ISLNK(entry.st_mode)) {
            if (std::string refusal = linkRefusal(path, entry); !refusal.empty()) {
                opened.error = std::move(refusal);
                return opened;
            }
        } else {
            flags |= O_NOFOLLOW;
        }
        // Non-blocking, so a FIFO put there cannot hold the open.
        opened.fd = ::open(path.c_str(), flags | O_NONBLOCK, 0644);
        if (opened.fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM) && !(flags & O_CREAT)) {
            // A file the user made read-only still gives its settings; saving will say why it cannot.
            const int writeError = errno;
            // If reading fails too, the first error is put back in errno and becomes the one
            // reported.
            opened.fd = ::open(path.c_str(), (flags & ~O_RDWR) | O_RDONLY | O_NONBLOCK);
            if (opened.fd >= 0)
                opened.readOnlyError = writeError;
            else
                errno = writeError;
        }
        if (opened.fd < 0) {
            // Something came or changed between the look and the open: look again.
            if (errno == EEXIST || errno == ELOOP || (errno == ENOENT && S_ISLNK(entry.st_mode)))
                continue;
            opened.error = std::strerror(errno);
            return opened;
        }
        struct stat held {};
        // When fstat fails, held stays zeroed and the reason given is "Not a regular file". The
        // owner counts only when a link led here.
        if (::fstat(opened.fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            opened.error = S_ISDIR(held.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
        } else if (!trusted(held.st_uid) && S_ISLNK(entry.st_mode)) {
            opened.error = "it is a link to a file that belongs to another user";
        } else {
            ::fcntl(opened.fd, F_SETFL, ::fcntl(opened.fd, F_GETFL) & ~O_NONBLOCK);
            return opened;
        }
        ::close(opened.fd);
        // A refused file leaves no descriptor for the caller to close, only the reason.
        opened.fd = -1;
        return opened;
    }
    opened.error = "it keeps changing while it is opened";
    return opened;
}

std::optional<fs::path> UserFile::target(const fs::path& path, std::string& error)
{
    struct stat entry {};
    // A plain file, a missing one or a path lstat fails on comes back unchanged, with error
    // untouched.
    if (::lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode))
        return path;
    if (std::string refusal = linkRefusal(path, entry); !refusal.empty()) {
        error = std::move(refusal);
        return std::nullopt;
    }
    // realpath allocates its result with malloc, hence the free deleter.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    return fs::path(real.get());
}

}  // namespace vdz
