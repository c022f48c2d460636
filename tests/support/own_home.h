#pragma once

#include <filesystem>

namespace vdz::test {

// A home of the test process's own: HOME and the XDG folders (config, data,
// state, cache, runtime) point into a fresh folder, made before anything reads
// them and removed at the end, so no test writes into the user's home.
class OwnHome {
public:
    OwnHome();
    ~OwnHome();
    OwnHome(const OwnHome&) = delete;
    OwnHome& operator=(const OwnHome&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace vdz::test
