#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace vdz {

// A file of the user's own that nobody else can turn into a way in. The path
// is walked one name at a time, each looked at without following it: every
// folder on the way and every link belong to the user (or to root) and lie in
// folders nobody else may rewrite (no write for others, nor for a group other
// than the user's own private one, unless the folder is sticky); the file
// itself is the user's (or root's) and not writable by others in the same way.
// A file is never created through a link, and a new one is created without
// write permission for group or others.
class UserFile {
public:
    // Owns its descriptors.
    struct Opened {
        Opened() = default;
        ~Opened();
        Opened(Opened&& other) noexcept;
        Opened& operator=(Opened&& other) noexcept;

        int fd = -1;            // the file
        int folderFd = -1;      // the folder that holds it, as the walk checked it
        std::string name;       // the file's name in that folder
        int readOnlyError = 0;  // why the file could only be opened for reading
        std::string error;      // why it could not be opened at all
    };

    // Opens the regular file for reading and writing (only reading where the
    // system refuses writing), creating it when nothing is at the path and
    // `mayCreate`.
    static Opened open(const std::filesystem::path& path, bool mayCreate = true);

    // Where an opened file lies, links resolved: its folder's path now and its name.
    static std::filesystem::path pathOf(const Opened& opened);

    // The first `bytes` bytes of the opened file, fewer when it is shorter;
    // nothing (and the system's words in `why`) when it cannot be read.
    static std::optional<std::string> head(const Opened& opened, std::size_t bytes, std::string& why);

    // A file of the user's or of root's.
    static bool trusted(unsigned owner);
};

}  // namespace vdz
