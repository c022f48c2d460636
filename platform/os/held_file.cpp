/*
 * Reads, writes, sizes and flushes a file through a descriptor the caller owns and keeps open;
 * nothing here closes it. Reads and writes name their offset, so they neither use nor move the
 * descriptor's file position. Both loop over partial transfers and start again after a signal.
 */
#include "platform/os/held_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vdz {

std::int64_t HeldFile::length(int fd)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return -1;
    return st.st_size;
}

std::vector<unsigned char> HeldFile::readAt(int fd, std::int64_t offset, std::size_t count)
{
    std::vector<unsigned char> bytes;
    // A failed length() gives -1, which is below every accepted offset, so the result is empty.
    const std::int64_t size = length(fd);
    if (offset < 0 || size <= offset)
        return bytes;
    // Clamped before the resize, so a huge count takes no more memory than the file has left: size
    // 100, offset 90 and count 50 give 10.
    count = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), size - offset));
    bytes.resize(count);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t done = ::pread(fd, bytes.data() + got, count - got, offset + static_cast<std::int64_t>(got));
        if (done < 0 && errno == EINTR)
            continue;
        // The file may have shrunk since its length was taken; what was read so far is kept.
        if (done <= 0)
            break;
        got += static_cast<std::size_t>(done);
    }
    bytes.resize(got);
    return bytes;
}

bool HeldFile::writeAt(int fd, const std::vector<unsigned char>& bytes, std::int64_t offset)
{
    const unsigned char* data = bytes.data();
    std::size_t size = bytes.size();
    while (size > 0) {
        const ssize_t done = ::pwrite(fd, data, size, offset);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (done == 0) {
            // A write of zero bytes sets no errno, so one is supplied for the caller.
            errno = ENOSPC;
            return false;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
        offset += done;
    }
    return true;
}

bool HeldFile::truncate(int fd, std::int64_t length)
{
    return ::ftruncate(fd, length) == 0;
}

int HeldFile::reserve(int fd, std::int64_t length)
{
    // posix_fallocate returns its error instead of setting errno.
    const int refused = ::posix_fallocate(fd, 0, static_cast<off_t>(length));
    return refused == EOPNOTSUPP || refused == EINVAL ? 0 : refused;
}

bool HeldFile::flushData(int fd)
{
    return ::fdatasync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

bool HeldFile::isAt(int fd, const std::filesystem::path& path)
{
    struct stat held {};
    struct stat named {};
    // Device and inode together identify a file; a link that leads to the held file counts as
    // naming it.
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino;
}

}  // namespace vdz
