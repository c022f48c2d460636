/*
 * Passes each step of a durable save straight to its system call.
 */
#include "platform/os/save_steps.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace vdz {

SaveSteps::~SaveSteps() = default;

ssize_t SaveSteps::write(int fd, const void* data, std::size_t size, off_t offset)
{
    return ::pwrite(fd, data, size, offset);
}

int SaveSteps::flush(int fd)
{
    return ::fsync(fd);
}

int SaveSteps::rename(int folderFd, const char* from, const char* to)
{
    return ::renameat(folderFd, from, folderFd, to);
}

// Makes a finished rename itself durable; flushing the file does not cover its name.
int SaveSteps::flushFolder(int folderFd)
{
    return ::fsync(folderFd);
}

}  // namespace vdz
