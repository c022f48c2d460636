/*
 * Keeps one log file a run and shortens it for storing and showing. open() makes the file, writes
 * the header and removes older runs; the descriptor it returns goes to the caller. The other calls
 * work by path, each opening the file anew. capWhileWriting() is for a log still being written,
 * keepTail() for one whose writer has ended. Our own lines carry the kOurs prefix, by which
 * lastLines() tells them from the program's output and leaves them out.
 */
#include "platform/os/run_log.h"

#include "platform/os/user_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <utility>

namespace vdz {

namespace fs = std::filesystem;

namespace {

constexpr const char* kOurs = "vadodozav: ";

// Goes on after a short write or an interrupted one; any other failure ends it, with part of the
// text possibly written.
bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Sorted by name, which begins with the time: oldest first.
std::vector<fs::path> runs(const fs::path& folder)
{
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // "run-.log" alone has 8 characters, so something must stand between the two ends. Links
        // and folders are passed over, and so is the ".log.tail" file of keepTail().
        if (name.rfind("run-", 0) == 0 && name.size() > 8 && name.ends_with(".log")
            && it->symlink_status(ec).type() == fs::file_type::regular)
            found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Down to the nanosecond, so that names sort as the runs began.
std::string timeStamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    const auto nanos =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() % 1000000000;
    char precise[48];
    // The zeros in front keep the fraction at nine digits: 42 ns becomes .000000042, which sorts
    // before .000000100 as text too.
    std::snprintf(precise, sizeof precise, "%s.%09lld", text, static_cast<long long>(nanos));
    return precise;
}

}  // namespace

std::string RunLog::folder()
{
    return UserFolders::state() + "/vadodozav";
}

std::variant<RunLog::Opened, std::string> RunLog::open(const std::string& header)
{
    const fs::path dir = folder();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        return dir.string() + ": " + ec.message();
    fs::path path;
    int fd = -1;
    // A name taken already (a clock set back) is made again from a later time.
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        path = dir / ("run-" + timeStamp() + "-" + std::to_string(::getpid()) + ".log");
        // O_EXCL makes a taken name fail with EEXIST instead of opening another run's log.
        // O_APPEND puts each write at the file's current end, so append() can add lines beside the
        // program's output, and writing goes on from the new end after capWhileWriting() has
        // emptied the file.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return path.string() + ": " + std::strerror(errno);
    writeAll(fd, kOurs + header + "\n");
    // The oldest go; never the one just made, even where a clock set back sorts it first.
    std::vector<fs::path> all = runs(dir);
    std::erase(all, path);
    // Leaves kKept - 1 older logs beside the new one. With 7 older logs, i + 5 < 8 holds for 0, 1
    // and 2: three go, four stay, and the new one makes five.
    for (std::size_t i = 0; i + kKept < all.size() + 1; ++i)
        fs::remove(all[i], ec);
    return Opened{fd, path.string()};
}

void RunLog::append(const std::string& path, const std::string& line)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    writeAll(fd, kOurs + line + "\n");
    ::close(fd);
}

void RunLog::capWhileWriting(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    struct stat st {};
    // The file is emptied in place, not replaced, because the running program holds it open and
    // would go on writing to the old one.
    if (::fstat(fd, &st) == 0 && st.st_size > 4 * kMaxBytes && ::ftruncate(fd, 0) == 0)
        writeAll(
            fd,
            std::string(kOurs) + "earlier output left out: more than " + std::to_string(4 * kMaxBytes) + " bytes\n");
    ::close(fd);
}

// The rename puts a new file under the log's name, so a writer that still had the old one open
// would no longer reach the log. Until the rename the log itself is untouched, so a failed write
// of the temporary file loses nothing of it.
void RunLog::keepTail(const std::string& path)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size <= static_cast<std::uintmax_t>(kMaxBytes))
        return;
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(size) - kMaxBytes);
    std::string tail(static_cast<std::size_t>(kMaxBytes), '\0');
    in.read(tail.data(), kMaxBytes);
    tail.resize(static_cast<std::size_t>(in.gcount()));
    // From the first whole line on.
    const std::size_t firstLine = tail.find('\n');
    if (firstLine != std::string::npos)
        tail.erase(0, firstLine + 1);
    const std::string temporary = path + ".tail";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << kOurs << "earlier output left out\n" << tail;
        if (!out.flush())
            return;
    }
    fs::rename(temporary, path, ec);
}

// Looks at no more than the last 64 KiB, so older errors are not found. A file that cannot be
// opened gives no lines.
std::vector<std::string> RunLog::lastLines(const std::string& path, std::size_t count)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    constexpr std::streamoff kRead = 64 * 1024;
    in.seekg(std::max<std::streamoff>(0, size - kRead));
    std::vector<std::string> lines;
    std::string line;
    bool first = size > kRead;  // a line cut by where the read began
    while (std::getline(in, line)) {
        if (std::exchange(first, false))
            continue;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Wine's notes, and its word on the menu builder we switched off.
        if (line.empty() || line.rfind(kOurs, 0) == 0 || line.find("fixme:") != std::string::npos
            || line.find("winemenubuilder") != std::string::npos)
            continue;
        lines.push_back(std::move(line));
    }
    if (lines.size() <= count)
        return lines;
    // The last lines, and the err: lines before them where room is left.
    std::vector<std::string> errors;
    const std::size_t tailStart = lines.size() - count;
    for (std::size_t i = 0; i < tailStart; ++i) {
        if (lines[i].find("err:") != std::string::npos)
            errors.push_back(lines[i]);
    }
    // Errors take at most half the room, the newest of them first in line for it. With count 10
    // and 8 earlier errors, the last 5 of those come out, then the last 5 lines; with 2 errors,
    // both and the last 8 lines.
    const std::size_t keptErrors = std::min(errors.size(), count / 2);
    std::vector<std::string> out(errors.end() - static_cast<std::ptrdiff_t>(keptErrors), errors.end());
    out.insert(out.end(), lines.end() - static_cast<std::ptrdiff_t>(count - keptErrors), lines.end());
    return out;
}

}  // namespace vdz
