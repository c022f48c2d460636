#include "platform/os/catalog_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/os/user_folders.h"

namespace vdz {

std::string CatalogLog::path()
{
    return UserFolders::state() + "/vadodozav/catalog.log";
}

void CatalogLog::warn(const std::string& line)
{
    std::fprintf(stderr, "vadodozav: %s\n", line.c_str());
    const std::filesystem::path file = path();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Private as the run logs are; never through a link someone else laid.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = "";
    if (::localtime_r(&now, &local))
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);
    const std::string text = stamp + line + "\n";
    // One write with O_APPEND: a line of its own even beside another catalog's.
    [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
    ::close(fd);
}

}  // namespace vdz
