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

// Where a kept tail begins: after the first line end near its start (so no
// cut line is kept), else at the first whole UTF-8 character.
std::size_t cutOf(const std::string& tail)
{
    const std::size_t lineEnd = tail.find('\n');
    if (lineEnd != std::string::npos && lineEnd < tail.size() / 4)
        return lineEnd + 1;
    return RunLog::utf8Start(tail, 0);
}

}  // namespace

std::size_t RunLog::utf8Start(const std::string& text, std::size_t at)
{
    // Continuation bytes (10xxxxxx) belong to the character before; a
    // character is at most four bytes.
    std::size_t start = at;
    while (start < text.size() && start < at + 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        ++start;
    return start;
}

std::string RunLog::shortened(const std::string& line, std::size_t characters)
{
    std::size_t at = 0;
    for (std::size_t counted = 0; at < line.size() && counted < characters; ++counted)
        at = utf8Start(line, at + 1);
    return at >= line.size() ? line : line.substr(0, at) + "...";
}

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
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    // Our line on a line of its own, after output that ended mid-line.
    struct stat st {};
    char last = '\n';
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1)
        last = '\n';
    std::string text = last == '\n' ? "" : "\n";
    text.append(kOurs).append(line).append("\n");
    writeAll(fd, text);
    ::close(fd);
}

namespace {

// The log's first line, what was started, with its line end; empty when none.
std::string headerOf(int fd)
{
    std::string header(4096, '\0');
    const ssize_t n = ::pread(fd, header.data(), header.size(), 0);
    header.resize(static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    const std::size_t end = header.find('\n');
    return end == std::string::npos ? std::string() : header.substr(0, end + 1);
}

}  // namespace

void RunLog::capWhileWriting(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 4 * kMaxBytes) {
        const std::string header = headerOf(fd);
        if (::ftruncate(fd, 0) == 0)
            writeAll(
                fd,
                header + kOurs + "earlier output left out: more than " + std::to_string(4 * kMaxBytes) + " bytes\n");
    }
    ::close(fd);
}

void RunLog::keepTail(const std::string& path)
{
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        return;
    struct stat st {};
    if (::fstat(in, &st) != 0 || st.st_size <= kMaxBytes) {
        ::close(in);
        return;
    }
    // The first line says what was started; the rest is the output's end.
    const std::string header = headerOf(in);
    std::string tail(static_cast<std::size_t>(kMaxBytes), '\0');
    const ssize_t tailRead = ::pread(in, tail.data(), tail.size(), st.st_size - kMaxBytes);
    ::close(in);
    if (tailRead < 0)
        return;
    tail.resize(static_cast<std::size_t>(tailRead));
    tail.erase(0, cutOf(tail));
    const std::string temporary = path + ".tail";
    ::unlink(temporary.c_str());
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0)
        return;
    const bool written = writeAll(out, header + kOurs + "earlier output left out\n" + tail) && ::fsync(out) == 0;
    ::close(out);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0)
        ::unlink(temporary.c_str());
}

namespace {

// Debian's wine wrapper's advice when the 32-bit Wine is not installed: it
// comes before what the program wrote, and says nothing of the program.
bool winesAdvice(const std::string& line)
{
    return line == "it looks like wine32 is missing, you should install it."
        || line == "multiarch needs to be enabled first.  as root, please"
        || line == "execute \"dpkg --add-architecture i386 && apt-get update &&"
        || line == "apt-get install wine32:i386\"" || line == "as root, please execute \"apt-get install wine32:i386\"";
}

}  // namespace

std::vector<std::string> RunLog::lastLines(const std::string& path, std::size_t count)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    constexpr std::streamoff kRead = 64 * 1024;
    in.seekg(std::max<std::streamoff>(0, size - kRead));
    std::vector<std::string> lines;
    std::vector<std::string> advice;
    std::string line;
    bool first = size > kRead;  // a line cut by where the read began
    while (std::getline(in, line)) {
        if (std::exchange(first, false))
            line.erase(0, utf8Start(line, 0));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Wine's notes, and its word on the menu builder we switched off.
        if (line.empty() || line.rfind(kOurs, 0) == 0 || line.find("fixme:") != std::string::npos
            || line.find("winemenubuilder") != std::string::npos)
            continue;
        if (winesAdvice(line)) {
            if (std::find(advice.begin(), advice.end(), line) == advice.end())
                advice.push_back(std::move(line));
            continue;
        }
        lines.push_back(shortened(line, kLineCharacters));
    }
    // The advice after the program's own lines, where room is left.
    const std::size_t adviceKept = std::min(advice.size(), count / 2);
    const auto withAdvice = [&](std::vector<std::string> out) {
        out.insert(out.end(), advice.begin(), advice.begin() + static_cast<std::ptrdiff_t>(adviceKept));
        return out;
    };
    count -= adviceKept;
    if (lines.size() <= count)
        return withAdvice(std::move(lines));
    // The last lines, and the err: lines before them where room is left.
    std::vector<std::string> errors;
    const std::size_t tailStart = lines.size() - count;
    for (std::size_t i = 0; i < tailStart; ++i) {
        if (lines[i].find("err:") != std::string::npos)
            errors.push_back(lines[i]);
    }
    const std::size_t keptErrors = std::min(errors.size(), count / 2);
    std::vector<std::string> out(errors.end() - static_cast<std::ptrdiff_t>(keptErrors), errors.end());
    out.insert(out.end(), lines.end() - static_cast<std::ptrdiff_t>(count - keptErrors), lines.end());
    return withAdvice(std::move(out));
}

}  // namespace vdz
