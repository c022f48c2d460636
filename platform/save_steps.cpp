/*
 * Passes each step of a save straight to its system call, leaving the result and errno to the
 * caller.
 */
#include "platform/save_steps.h"

#include <unistd.h>

#include <cstdio>

namespace vdz {

SaveSteps::~SaveSteps() = default;

ssize_t SaveSteps::write(int fd, const void* data, std::size_t size, off_t offset)
{
    // May write fewer bytes than asked.
    return ::pwrite(fd, data, size, offset);
}

int SaveSteps::flush(int fd)
{
    return ::fsync(fd);
}

int SaveSteps::rename(const char* from, const char* to)
{
    return std::rename(from, to);
}

int SaveSteps::flushFolder(int folderFd)
{
    return ::fsync(folderFd);
}

}  // namespace vdz
