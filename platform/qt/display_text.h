#pragma once

#include <QString>

#include <filesystem>
#include <string>
#include <string_view>

namespace vdz {

// Text crossing between the system and the windows: the system's bytes (file
// names, paths, its error texts) become display text one way only, and typed
// text becomes the bytes the system takes.
class DisplayText {
public:
    static QString of(std::string_view systemBytes);
    static QString ofPath(const std::filesystem::path& path);
    static std::string bytesOf(const QString& text);
};

}  // namespace vdz
