#include "platform/os/atomic_replace.h"

#include "platform/os/save_steps.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <random>

namespace vdz {

namespace {

constexpr std::string_view kSuffix = ".tmp";

std::string temporaryName(const std::string& name, unsigned number)
{
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on a
    // string literal put before a temporary string.
    std::string temporary = ".";
    temporary += name;
    temporary += '.';
    temporary += std::to_string(number);
    temporary += kSuffix;
    return temporary;
}

// A file of a name nobody else uses, beside the file it stands in for, locked
// while it is written so that no other save takes it for a leftover.
int createTemporary(int folder, const std::string& name, std::string& temporary)
{
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = temporaryName(name, random());
        const int fd = ::openat(folder, temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        struct stat held {};
        // Swept away by another save between the create and the lock: another name.
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &held) == 0 && held.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Removes the temporaries saves that were killed left behind. A save in
// progress holds its lock; a killed one's lock went with it.
void sweepTemporaries(int folder, const std::string& name)
{
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return;
    DIR* entries = ::fdopendir(listed);
    if (!entries) {
        ::close(listed);
        return;
    }
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(entries)) {
        if (AtomicReplace::isTemporaryOf(entry->d_name, name))
            found.emplace_back(entry->d_name);
    }
    ::closedir(entries);
    for (const std::string& leftover : found) {
        const int fd = ::openat(folder, leftover.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat named {};
        const bool ours = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid();
        if (ours && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(folder, leftover.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev
            && named.st_ino == held.st_ino)
            ::unlinkat(folder, leftover.c_str(), 0);
        ::close(fd);
    }
}

// Some file systems cannot flush a folder (or a file) and say so; nothing more can be done there.
bool flushed(int result)
{
    return result == 0 || errno == EINVAL || errno == EROFS;
}

}  // namespace

bool AtomicReplace::isTemporaryOf(const std::string& entry, const std::string& name)
{
    // "." name "." digits ".tmp"
    const std::size_t head = name.size() + 2;
    if (entry.size() <= head + kSuffix.size() || entry[0] != '.' || entry.compare(1, name.size(), name) != 0
        || entry[head - 1] != '.' || entry.compare(entry.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return false;
    const auto digits = entry.begin() + static_cast<std::ptrdiff_t>(head);
    const auto end = entry.end() - static_cast<std::ptrdiff_t>(kSuffix.size());
    return std::all_of(digits, end, [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

AtomicReplace::Outcome AtomicReplace::replace(int folderFd, const std::string& name,
                                              const std::vector<unsigned char>& bytes, const struct stat* old,
                                              SaveSteps& steps)
{
    sweepTemporaries(folderFd, name);
    std::string temporary;
    const int fd = createTemporary(folderFd, name, temporary);
    if (fd < 0)
        return {Stage::Create, errno};
    auto fail = [&](Stage stage) {
        const int error = errno;
        ::unlinkat(folderFd, temporary.c_str(), 0);
        ::close(fd);
        return Outcome{stage, error};
    };
    if (old) {
        // Only the owner can hand a file to someone else; a file already ours needs no change.
        if (::fchown(fd, old->st_uid, old->st_gid) != 0 && old->st_uid != ::geteuid())
            return fail(Stage::Create);
        if (::fchmod(fd, old->st_mode & 07777) != 0)
            return fail(Stage::Create);
    }

    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = steps.write(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            if (wrote == 0)
                errno = ENOSPC;
            return fail(Stage::Write);
        }
        done += static_cast<std::size_t>(wrote);
    }
    if (!flushed(steps.flush(fd)))
        return fail(Stage::Flush);
    if (steps.rename(folderFd, temporary.c_str(), name.c_str()) != 0)
        return fail(Stage::Rename);
    ::close(fd);

    if (!flushed(steps.flushFolder(folderFd)))
        return {Stage::FolderFlush, errno};
    return {};
}

AtomicReplace::Outcome AtomicReplace::replaceHeld(int folderFd, const std::string& name,
                                                  const std::vector<unsigned char>& bytes, int heldFd, SaveSteps& steps)
{
    struct stat old {};
    if (::fstat(heldFd, &old) != 0)
        return {Stage::Look, errno};
    return replace(folderFd, name, bytes, &old, steps);
}

}  // namespace vdz
