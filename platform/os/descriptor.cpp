/*
 * Closes descriptors and opens size-limited regular files, judging the opened descriptor rather
 * than the path.
 */
#include "platform/os/descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vdz {

void Descriptor::close(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

int Descriptor::openRegular(const std::filesystem::path& file, std::int64_t maxBytes)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    // The size is as of this moment; exactly maxBytes still passes.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace vdz
