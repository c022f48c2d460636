/*
 * Turns what stat or fstat reports into a FileStamp and keeps one as a single line of text in a
 * small file. Both of() overloads go through stampOf(), so a stamp taken by path and one taken
 * from a descriptor compare field by field. save() writes the line beside its target and renames
 * it into place; load() accepts that exact form and gives nothing for any other content.
 */
#include "platform/os/file_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace vdz {

namespace {

FileStamp stampOf(const struct stat& st)
{
    // Seconds and nanoseconds fold into one count: 2 s and 5 ns become 2000000005.
    constexpr std::int64_t kNs = 1'000'000'000;
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec * kNs + st.st_mtim.tv_nsec,
            st.st_ctim.tv_sec * kNs + st.st_ctim.tv_nsec};
}

}  // namespace

std::optional<FileStamp> FileStamp::of(const std::filesystem::path& path)
{
    struct stat st {};
    // stat follows links, so a link yields the stamp of the file it leads to.
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return stampOf(st);
}

std::optional<FileStamp> FileStamp::of(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return stampOf(st);
}

bool FileStamp::save(const std::filesystem::path& at) const
{
    std::string line = std::to_string(device);
    for (const std::int64_t n :
         {static_cast<std::int64_t>(inode), static_cast<std::int64_t>(size), modifiedNs, changedNs})
        line.append(" ").append(std::to_string(n));
    line.append("\n");
    std::filesystem::path temporary = at;
    temporary += ".new";
    // O_TRUNC clears what an interrupted save left under this name; O_NOFOLLOW makes the open fail
    // if the name is a link.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t wrote = ::write(fd, line.data() + done, line.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            break;
        done += static_cast<std::size_t>(wrote);
    }
    // close() comes first in the condition, so the descriptor is released after a short write too.
    const bool written = ::close(fd) == 0 && done == line.size();
    if (!written || std::rename(temporary.c_str(), at.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::optional<FileStamp> FileStamp::load(const std::filesystem::path& at)
{
    const int fd = ::open(at.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // Five numbers of at most 20 characters, each with one separator, make 105 bytes, so a line
    // from save() fits.
    char buffer[128];
    std::size_t got = 0;
    for (;;) {
        const ssize_t read = ::read(fd, buffer + got, sizeof buffer - got);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        got += static_cast<std::size_t>(read);
        if (got == sizeof buffer)
            break;
    }
    ::close(fd);
    const std::string_view text(buffer, got);
    FileStamp stamp;
    const char* from = text.data();
    const char* end = text.data() + text.size();
    auto next = [&](auto& value, char after) {
        const std::from_chars_result parsed = std::from_chars(from, end, value);
        // The end is tested before the separator is looked at, so a line cut off after a number
        // fails here.
        if (parsed.ec != std::errc() || parsed.ptr == end || *parsed.ptr != after)
            return false;
        from = parsed.ptr + 1;
        return true;
    };
    if (!next(stamp.device, ' ') || !next(stamp.inode, ' ') || !next(stamp.size, ' ') || !next(stamp.modifiedNs, ' ')
        || !next(stamp.changedNs, '\n') || from != end)
        return std::nullopt;
    return stamp;
}

}  // namespace vdz
