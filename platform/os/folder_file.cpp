/*
 * Stamps, reads and replaces a whole file by path, reporting failures as errno values. read()
 * opens the file once and judges and reads it through that one descriptor, so a rename in between
 * cannot mix two files. replace() opens the folder, looks at the present entry and leaves the
 * writing to AtomicReplace, handing it the old file's status.
 */
#include "platform/os/folder_file.h"

#include "platform/os/atomic_replace.h"
#include "platform/os/save_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace vdz {

FolderFile::Stamp FolderFile::stamp(const std::filesystem::path& file)
{
    struct stat info {};
    Stamp stamp;
    if (::stat(file.c_str(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changedNs = static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return stamp;
}

std::optional<std::string> FolderFile::read(const std::filesystem::path& file, int& error)
{
    error = 0;
    // Non-blocking open: a FIFO put where the file should be is not waited on.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A missing file is no error: the caller gets nothing with error 0.
        error = errno == ENOENT ? 0 : errno;
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // A mode still zero means fstat itself failed, so its errno is passed on; a folder, FIFO
        // or device gives EINVAL. The value is taken before close() can change errno.
        error = !S_ISREG(info.st_mode) && info.st_mode != 0 ? EINVAL : errno;
        ::close(fd);
        return std::nullopt;
    }
    // Read straight into the text, as long as the file said it was and on
    // while it grows.
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t have = 0;
    for (;;) {
        // The one spare byte lets an unchanged file end without growing the text: 10 bytes get
        // room for 11, and the next read returns 0. If the 11 fill up, the room becomes 4118.
        if (have == bytes.size())
            bytes.resize(bytes.size() * 2 + 4096);
        const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        have += static_cast<std::size_t>(got);
    }
    bytes.resize(have);
    ::close(fd);
    return bytes;
}

int FolderFile::replace(const std::filesystem::path& folder, const std::string& name, const std::string& bytes)
{
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return errno;
    struct stat old {};
    // The entry itself is looked at, so a link is refused with EINVAL rather than replaced.
    const bool exists = ::fstatat(folderFd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        ::close(folderFd);
        return EINVAL;
    }
    SaveSteps steps;
    const std::vector<unsigned char> content(bytes.begin(), bytes.end());
    const AtomicReplace::Outcome outcome =
        AtomicReplace::replace(folderFd, name, content, exists ? &old : nullptr, steps);
    ::close(folderFd);
    // A failure that carries no errno becomes EIO, because 0 would tell the caller it succeeded.
    return outcome.ok() ? 0 : (outcome.error != 0 ? outcome.error : EIO);
}

}  // namespace vdz
