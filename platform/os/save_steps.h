#pragma once

#include <sys/types.h>

#include <cstddef>

namespace vdz {

// The system calls a durable save is made of, one virtual each, so tests can
// make any step fail. Each returns what the system call does, errno set on failure.
class SaveSteps {
public:
    virtual ~SaveSteps();
    virtual ssize_t write(int fd, const void* data, std::size_t size, off_t offset);
    virtual int flush(int fd);
    // Both names in the one folder.
    virtual int rename(int folderFd, const char* from, const char* to);
    virtual int flushFolder(int folderFd);
};

}  // namespace vdz
