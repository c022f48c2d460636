#include "options/options_file.h"

#include "platform/atomic_replace.h"
#include "platform/path_resolver.h"
#include "platform/save_steps.h"
#include "platform/user_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace vdz {

namespace fs = std::filesystem;

namespace {

// Offsets after the path, relative to 4 + N. Every 16-bit value sits in a
// 4-byte slot whose second half nobody touches.
constexpr std::int64_t kNordtsc = 0;
constexpr std::int64_t kVsync = 4;
constexpr std::int64_t kJoy = 8;
constexpr std::int64_t kRx = 12;
constexpr std::int64_t kRy = 16;
constexpr std::int64_t kRegSpeed = 20;
constexpr std::int64_t kSampleRate = 24;
constexpr std::int64_t kSoundCard = 28;
constexpr std::int64_t kFrames = 32;
constexpr std::int64_t kInt = 36;
constexpr std::int64_t kSwitchLength = 40;
constexpr std::int64_t kTag = 44;
constexpr std::int64_t kTagLength = 46;
constexpr std::int64_t kSwitchText = 48;
constexpr std::int16_t kTextTag = 8;

// The largest record any length fields can describe.
constexpr std::size_t kMaxRecord = 4 + OptionsFile::kMaxTextLength + kSwitchText + OptionsFile::kMaxTextLength;

std::string systemError(int error)
{
    return std::strerror(error);
}

// Little-endian views over a byte buffer; `ok` goes false on a read past the end.
class Reader {
public:
    explicit Reader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}

    bool has(std::int64_t offset, std::int64_t count) const
    {
        return offset >= 0 && count >= 0 && offset + count <= static_cast<std::int64_t>(bytes_.size());
    }
    std::int16_t int16(std::int64_t offset) const
    {
        return static_cast<std::int16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
    }
    std::int32_t int32(std::int64_t offset) const
    {
        const std::uint32_t value = static_cast<std::uint32_t>(bytes_[offset])
            | (static_cast<std::uint32_t>(bytes_[offset + 1]) << 8)
            | (static_cast<std::uint32_t>(bytes_[offset + 2]) << 16)
            | (static_cast<std::uint32_t>(bytes_[offset + 3]) << 24);
        return static_cast<std::int32_t>(value);
    }
    std::string text(std::int64_t offset, std::int64_t count) const
    {
        return std::string(bytes_.begin() + offset, bytes_.begin() + offset + count);
    }

private:
    const std::vector<unsigned char>& bytes_;
};

void put16(std::vector<unsigned char>& bytes, std::size_t offset, std::int16_t value)
{
    const auto v = static_cast<std::uint16_t>(value);
    bytes[offset] = static_cast<unsigned char>(v & 0xff);
    bytes[offset + 1] = static_cast<unsigned char>(v >> 8);
}

void put32(std::vector<unsigned char>& bytes, std::size_t offset, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<unsigned char>((v >> (8 * i)) & 0xff);
}

void putText(std::vector<unsigned char>& bytes, std::size_t offset, const std::string& text)
{
    std::memcpy(bytes.data() + offset, text.data(), text.size());
}

bool writeAll(int fd, const unsigned char* data, std::size_t size, std::int64_t offset)
{
    while (size > 0) {
        const ssize_t done = ::pwrite(fd, data, size, offset);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (done == 0) {
            errno = ENOSPC;
            return false;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
        offset += done;
    }
    return true;
}

}  // namespace

OptionsFile::~OptionsFile()
{
    close();
}

OptionsFile::OptionsFile(OptionsFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      readOnlyError_(other.readOnlyError_),
      path_(std::move(other.path_)),
      error_(std::move(other.error_)),
      steps_(std::move(other.steps_))
{
}

OptionsFile& OptionsFile::operator=(OptionsFile&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        readOnlyError_ = other.readOnlyError_;
        path_ = std::move(other.path_);
        error_ = std::move(other.error_);
        steps_ = std::move(other.steps_);
    }
    return *this;
}

void OptionsFile::setSaveSteps(std::shared_ptr<SaveSteps> steps)
{
    steps_ = std::move(steps);
}

fs::path OptionsFile::locate(const fs::path& programDir)
{
    if (const auto found = PathResolver::findEntry(programDir, kFileName))
        return programDir / *found;
    return programDir / std::string(kFileName);
}

bool OptionsFile::open(const fs::path& file)
{
    close();
    path_ = file;
    error_.clear();
    UserFile::Opened opened = UserFile::open(file);
    fd_ = opened.fd;
    readOnlyError_ = opened.readOnlyError;
    if (fd_ < 0) {
        error_ = std::move(opened.error);
        return false;
    }
    return true;
}

void OptionsFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

std::int64_t OptionsFile::length() const
{
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0)
        return -1;
    return st.st_size;
}

std::vector<unsigned char> OptionsFile::readAt(std::int64_t offset, std::size_t count) const
{
    std::vector<unsigned char> bytes;
    const std::int64_t size = length();
    if (offset < 0 || size <= offset)
        return bytes;
    count = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), size - offset));
    bytes.resize(count);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t done = ::pread(fd_, bytes.data() + got, count - got, offset + static_cast<std::int64_t>(got));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            break;
        got += static_cast<std::size_t>(done);
    }
    bytes.resize(got);
    return bytes;
}

std::vector<unsigned char> OptionsFile::overlay(std::vector<unsigned char> prior, const OptionsRecord& record)
{
    const std::size_t n = record.Path.size();
    const std::size_t l = record.Switches.size();
    const std::size_t end = 4 + n + kSwitchText + l;
    if (prior.size() < end)
        prior.resize(end, 0);
    const std::size_t base = 4 + n;
    put16(prior, 0, static_cast<std::int16_t>(n));
    putText(prior, 4, record.Path);
    put16(prior, base + kNordtsc, record.Nordtsc);
    put16(prior, base + kVsync, record.Vsync);
    put16(prior, base + kJoy, record.Joy);
    put16(prior, base + kRx, record.Rx);
    put16(prior, base + kRy, record.Ry);
    put32(prior, base + kRegSpeed, record.RegSpeed);
    put16(prior, base + kSampleRate, record.SampleRate);
    put16(prior, base + kSoundCard, record.SoundCard);
    put16(prior, base + kFrames, record.Frames);
    put16(prior, base + kInt, record.Int);
    put32(prior, base + kSwitchLength, static_cast<std::int32_t>(l));
    put16(prior, base + kTag, kTextTag);
    put16(prior, base + kTagLength, static_cast<std::int16_t>(l));
    putText(prior, base + kSwitchText, record.Switches);
    return prior;
}

bool OptionsFile::followPath()
{
    struct stat held {};
    struct stat named {};
    if (::fstat(fd_, &held) == 0 && ::stat(path_.c_str(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino)
        return true;
    const fs::path file = path_;
    if (open(file))
        return true;
    error_ = "The options file " + file.string() + " was removed or replaced and cannot be opened again: " + error_;
    return false;
}

void OptionsFile::restoreLength(std::int64_t oldLength)
{
    // Best effort after a failed save: the old bytes were already put back.
    if (length() != oldLength && ::ftruncate(fd_, oldLength) != 0)
        return;
}

bool OptionsFile::write(const OptionsRecord& record)
{
    error_.clear();
    if (fd_ < 0) {
        error_ = "The options file is not open";
        return false;
    }
    if (record.Path.size() > kMaxTextLength) {
        error_ = "The emulator path is too long (" + std::to_string(record.Path.size()) + " bytes, at most "
            + std::to_string(kMaxTextLength) + ")";
        return false;
    }
    if (record.Switches.size() > kMaxTextLength) {
        error_ = "The switch string is too long (" + std::to_string(record.Switches.size()) + " bytes, at most "
            + std::to_string(kMaxTextLength) + ")";
        return false;
    }
    // Someone may have deleted or replaced the file while we held it; the
    // settings belong at the path, not in an inode nobody can reach.
    if (!followPath())
        return false;
    if (readOnlyError_ != 0) {
        error_ = systemError(readOnlyError_);
        return false;
    }

    std::string refusal;
    const std::optional<fs::path> target = UserFile::target(path_, refusal);
    if (!target) {
        error_ = "The options file " + path_.string() + " is not saved: " + refusal;
        return false;
    }

    // The record, then the old file's tail byte for byte.
    const std::int64_t oldLength = length();
    const std::vector<unsigned char> prior = readAt(0, static_cast<std::size_t>(std::max<std::int64_t>(oldLength, 0)));
    if (static_cast<std::int64_t>(prior.size()) != oldLength) {
        error_ = "The options file could not be read back: " + systemError(errno);
        return false;
    }
    const std::vector<unsigned char> bytes = overlay(prior, record);

    struct stat old {};
    if (::fstat(fd_, &old) != 0) {
        error_ = systemError(errno);
        return false;
    }
    if (!steps_)
        steps_ = std::make_shared<SaveSteps>();
    const AtomicReplace::Outcome outcome = AtomicReplace::replace(*target, bytes, &old, *steps_);
    using Stage = AtomicReplace::Stage;
    if (outcome.stage == Stage::Create && (outcome.error == EACCES || outcome.error == EPERM))
        return writeInPlace(prior, bytes, oldLength);
    if (!outcome.ok()) {
        std::string why = systemError(outcome.error);
        if (outcome.stage == Stage::FolderFlush) {
            why += "; the new settings are in place but may not survive a power loss";
            open(fs::path(path_));
        }
        error_ = std::move(why);
        return false;
    }
    // Hold the new file from now on.
    const fs::path file = path_;
    if (!open(file)) {
        error_ = "The options were saved, but the file cannot be opened again: " + error_;
        return false;
    }
    return true;
}

bool OptionsFile::writeInPlace(const std::vector<unsigned char>& prior, const std::vector<unsigned char>& bytes,
                               std::int64_t oldLength)
{
    // A folder that takes no new file: the old way, one write flushed in place.
    const std::int64_t end = static_cast<std::int64_t>(bytes.size());
    if (end > oldLength) {
        const int reserved = ::posix_fallocate(fd_, 0, static_cast<off_t>(end));
        if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) {
            error_ = systemError(reserved);
            restoreLength(oldLength);
            return false;
        }
    }
    const bool written = writeAll(fd_, bytes.data(), bytes.size(), 0)
        && (::fdatasync(fd_) == 0 || errno == EINVAL || errno == EROFS);
    if (!written) {
        error_ = systemError(errno);
        // Put back what was there, as far as the disk lets us.
        writeAll(fd_, prior.data(), prior.size(), 0);
        restoreLength(oldLength);
        return false;
    }
    return true;
}

std::optional<OptionsRecord> OptionsFile::readChecked()
{
    error_.clear();
    const std::vector<unsigned char> bytes = readAt(0, kMaxRecord);
    const Reader in(bytes);
    auto fail = [this](std::string why) {
        error_ = std::move(why);
        return std::nullopt;
    };

    if (!in.has(0, 2))
        return fail("The file ends inside the record");
    const std::int64_t n = in.int16(0);
    if (n < 0)
        return fail("Negative path length");
    const std::int64_t base = 4 + n;
    if (!in.has(4, n))
        return fail("The path runs past the end of the file");
    if (!in.has(base, kSwitchText))
        return fail("The file ends inside the record");

    OptionsRecord record;
    record.Path = in.text(4, n);
    std::int16_t* const checks[] = {&record.Nordtsc, &record.Vsync, &record.Joy};
    for (int i = 0; i < 3; ++i) {
        const std::int16_t state = in.int16(base + kNordtsc + 4 * i);
        if (state < 0 || state > 2)
            return fail("A check-box state is not 0, 1 or 2");
        *checks[i] = state;
    }
    record.Rx = in.int16(base + kRx);
    record.Ry = in.int16(base + kRy);
    record.RegSpeed = in.int32(base + kRegSpeed);
    const struct {
        std::int64_t offset;
        int entries;
        std::int16_t* field;
    } lists[] = {
        {kSampleRate, kSampleRateEntries, &record.SampleRate},
        {kSoundCard, kSoundCardEntries, &record.SoundCard},
        {kFrames, kFramesEntries, &record.Frames},
        {kInt, kIntEntries, &record.Int},
    };
    for (const auto& list : lists) {
        const std::int16_t position = in.int16(base + list.offset);
        if (position < -1 || position >= list.entries)
            return fail("A list position is out of range");
        *list.field = position;
    }

    const std::int64_t l = in.int32(base + kSwitchLength);
    if (l < 0)
        return fail("Negative switch-string length");
    if (in.int16(base + kTag) != kTextTag)
        return fail("The switch string is not tagged as text");
    if (in.int16(base + kTagLength) != l)
        return fail("The switch string's two lengths disagree");
    if (!in.has(base + kSwitchText, l))
        return fail("The switch string runs past the end of the file");
    record.Switches = in.text(base + kSwitchText, l);
    return record;
}

OptionsFile::PathRead OptionsFile::readPath() const
{
    // The path counts only in a file that holds the whole record after it.
    const std::vector<unsigned char> head = readAt(0, 2);
    const Reader in(head);
    if (!in.has(0, 2))
        return {{}, -1};
    const std::int64_t n = in.int16(0);
    if (n < 0 || readSwitchesAt(4 + n) == std::nullopt)
        return {{}, -1};
    const std::vector<unsigned char> path = readAt(4, static_cast<std::size_t>(n));
    return {std::string(path.begin(), path.end()), 4 + n};
}

std::string OptionsFile::readSwitches(std::int64_t pathEnd) const
{
    return readSwitchesAt(pathEnd).value_or(std::string());
}

std::optional<std::string> OptionsFile::readSwitchesAt(std::int64_t pathEnd) const
{
    if (pathEnd < 0)
        return std::nullopt;
    const std::vector<unsigned char> head = readAt(pathEnd + kSwitchLength, kSwitchText - kSwitchLength);
    const Reader in(head);
    if (!in.has(0, kSwitchText - kSwitchLength))
        return std::nullopt;
    const std::int64_t l = in.int32(0);
    if (l < 0 || in.int16(kTag - kSwitchLength) != kTextTag || in.int16(kTagLength - kSwitchLength) != l)
        return std::nullopt;
    const std::vector<unsigned char> text = readAt(pathEnd + kSwitchText, static_cast<std::size_t>(l));
    if (static_cast<std::int64_t>(text.size()) != l)
        return std::nullopt;
    return std::string(text.begin(), text.end());
}

}  // namespace vdz
