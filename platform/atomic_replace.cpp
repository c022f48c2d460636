#include "platform/atomic_replace.h"

#include "platform/save_steps.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace vdz {

namespace fs = std::filesystem;

namespace {

// A file of a name nobody else uses, beside the file it stands in for.
int createTemporary(const fs::path& file, fs::path& name)
{
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on a
        // string literal put before a temporary string.
        std::string temporary = ".";
        temporary += file.filename().string();
        temporary += '.';
        temporary += std::to_string(random());
        temporary += ".tmp";
        name = file;
        name.replace_filename(temporary);
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Some file systems cannot flush a folder (or a file) and say so; nothing more can be done there.
bool flushed(int result)
{
    return result == 0 || errno == EINVAL || errno == EROFS;
}

}  // namespace

AtomicReplace::Outcome AtomicReplace::replace(const fs::path& file, const std::vector<unsigned char>& bytes,
                                              const struct stat* old, SaveSteps& steps)
{
    fs::path temporary;
    const int fd = createTemporary(file, temporary);
    if (fd < 0)
        return {Stage::Create, errno};
    auto fail = [&](Stage stage) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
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
    if (steps.rename(temporary.c_str(), file.c_str()) != 0)
        return fail(Stage::Rename);
    ::close(fd);

    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return {Stage::FolderFlush, errno};
    const bool folderFlushed = flushed(steps.flushFolder(folderFd));
    const int error = errno;
    ::close(folderFd);
    if (!folderFlushed)
        return {Stage::FolderFlush, error};
    return {};
}

}  // namespace vdz
