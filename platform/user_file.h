#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vdz {

// A file of the user's own that nobody else can turn into a way in: a link
// is followed only when it and its target belong to the user (or to root), a
// file is never created through a link, and a new one is created without
// write permission for group or others.
class UserFile {
public:
    struct Opened {
        int fd = -1;
        int readOnlyError = 0;  // why the file could only be opened for reading
        std::string error;      // why it could not be opened at all
    };

    // Opens the regular file for reading and writing (only reading where the
    // system refuses writing), creating it when nothing is at the path.
    static Opened open(const std::filesystem::path& path);

    // The file a save at `path` replaces: the path itself, or where its link
    // leads when the link may be followed. Empty, with the reason in `error`,
    // when it may not.
    static std::optional<std::filesystem::path> target(const std::filesystem::path& path, std::string& error);

    // A file of the user's or of root's.
    static bool trusted(unsigned owner);
};

}  // namespace vdz
