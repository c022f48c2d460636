#pragma once

#include <cstdint>
#include <filesystem>

namespace vdz {

// File descriptors handed out by the other platform calls (pidfds, run logs,
// opened files), for the layers above that hold them as plain numbers.
class Descriptor {
public:
    // Closes `fd`; a negative one is no descriptor and left alone.
    static void close(int fd);

    // A regular file of at most `maxBytes`, opened for reading, close-on-exec;
    // -1 when it is missing, something else or larger. The open does not wait
    // on a FIFO or a device put in the file's place, nor makes a terminal ours.
    static int openRegular(const std::filesystem::path& file, std::int64_t maxBytes);
};

}  // namespace vdz
