#pragma once

#include <filesystem>
#include <string>

namespace vdz::test {

// A fresh folder under the system's temporary directory, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Writes bytes into a file below the folder (creating parent folders).
    std::filesystem::path write(const std::string& relative, const std::string& bytes = {}) const;

private:
    std::filesystem::path path_;
};

}  // namespace vdz::test
