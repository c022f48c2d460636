/*
 * Holds the options file open through two descriptors, the file's and its folder's, and saves
 * records so that a failure leaves the old content. A save first walks the path again, then reads
 * the old bytes, lays the record over them and has the result replace the file, or writes it in
 * place where the folder refuses a new file. After a replacement the file is opened again, because
 * the held descriptor still belongs to the old one. Readers fetch the bytes afresh on each call
 * and leave their meaning to OptionsFormat.
 */
#include "options/options_file.h"

#include "options/options_format.h"
#include "platform/os/atomic_replace.h"
#include "platform/os/descriptor.h"
#include "platform/os/held_file.h"
#include "platform/os/path_resolver.h"
#include "platform/os/save_steps.h"
#include "platform/os/user_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace vdz {

namespace fs = std::filesystem;

namespace {

std::string systemError(int error)
{
    return std::strerror(error);
}

}  // namespace

OptionsFile::~OptionsFile()
{
    close();
}

// The source is left with -1 for both descriptors, so its destructor cannot close the ones that
// now belong here.
OptionsFile::OptionsFile(OptionsFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      folderFd_(std::exchange(other.folderFd_, -1)),
      name_(std::move(other.name_)),
      readOnlyError_(other.readOnlyError_),
      path_(std::move(other.path_)),
      error_(std::move(other.error_)),
      steps_(std::move(other.steps_))
{
}

OptionsFile& OptionsFile::operator=(OptionsFile&& other) noexcept
{
    // Without this test a self-move would close the very file it is meant to keep. The close()
    // after it releases the descriptors held so far, which would otherwise leak.
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        folderFd_ = std::exchange(other.folderFd_, -1);
        name_ = std::move(other.name_);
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
    // The old file goes first, so a failed open leaves the object closed, though path_ already
    // names the new file.
    close();
    path_ = file;
    error_.clear();
    UserFile::Opened opened = UserFile::open(file);
    if (opened.fd < 0) {
        error_ = std::move(opened.error);
        return false;
    }
    fd_ = std::exchange(opened.fd, -1);
    folderFd_ = std::exchange(opened.folderFd, -1);
    name_ = std::move(opened.name);
    readOnlyError_ = opened.readOnlyError;
    return true;
}

void OptionsFile::close()
{
    Descriptor::close(fd_);
    Descriptor::close(folderFd_);
    // Set to -1 so that isOpen() turns false and a second close() cannot hit a descriptor number
    // the system has since given to something else.
    fd_ = -1;
    folderFd_ = -1;
}

std::int64_t OptionsFile::length() const
{
    return HeldFile::length(fd_);
}

std::vector<unsigned char> OptionsFile::readAt(std::int64_t offset, std::size_t count) const
{
    return HeldFile::readAt(fd_, offset, count);
}

bool OptionsFile::followPath()
{
    // The whole way walked and judged again: a link, folder or owner may have
    // changed since the file was opened. The save then works on what this walk
    // opened, never on the path; a refused walk leaves the held file as it was.
    UserFile::Opened fresh = UserFile::open(path_);
    if (fresh.fd < 0) {
        // Tells the two cases of the message apart: the path still leads to the held file, or
        // something else or nothing is there now.
        const bool same = HeldFile::isAt(fd_, path_);
        error_ = "The options file " + path_.string()
            + (same ? " is not saved: " : " was removed or replaced and cannot be opened again: ") + fresh.error;
        return false;
    }
    const fs::path file = path_;
    // Only now, with the new walk successful, is the held file given up.
    close();
    path_ = file;
    fd_ = std::exchange(fresh.fd, -1);
    folderFd_ = std::exchange(fresh.folderFd, -1);
    name_ = std::move(fresh.name);
    readOnlyError_ = fresh.readOnlyError;
    return true;
}

void OptionsFile::restoreLength(std::int64_t oldLength)
{
    // Best effort after a failed save: the old bytes were already put back.
    if (length() != oldLength)
        HeldFile::truncate(fd_, oldLength);
}

bool OptionsFile::write(const OptionsRecord& record)
{
    error_.clear();
    if (fd_ < 0) {
        error_ = "The options file is not open";
        return false;
    }
    // The limit is that of the length field: 32767 bytes pass, 32768 are refused here, before the
    // file is touched.
    if (record.Path.size() > OptionsFormat::kMaxTextLength) {
        error_ = "The emulator path is too long (" + std::to_string(record.Path.size()) + " bytes, at most "
            + std::to_string(OptionsFormat::kMaxTextLength) + ")";
        return false;
    }
    if (record.Switches.size() > OptionsFormat::kMaxTextLength) {
        error_ = "The switch string is too long (" + std::to_string(record.Switches.size()) + " bytes, at most "
            + std::to_string(OptionsFormat::kMaxTextLength) + ")";
        return false;
    }
    // Someone may have deleted or replaced the file while we held it; the
    // settings belong at the path, not in an inode nobody can reach.
    if (!followPath())
        return false;
    // Asked only after followPath(), which has just set it anew: a file that was read-only when
    // first opened may be writable by now, or the other way round.
    if (readOnlyError_ != 0) {
        error_ = systemError(readOnlyError_);
        return false;
    }

    // The record, then the old file's tail byte for byte.
    const std::int64_t oldLength = length();
    // A length of -1 (error) is read as 0 bytes; the comparison below then sees 0 against -1 and
    // refuses. A short read is refused too, since saving from it would lose the old file's tail.
    const std::vector<unsigned char> prior = readAt(0, static_cast<std::size_t>(std::max<std::int64_t>(oldLength, 0)));
    if (static_cast<std::int64_t>(prior.size()) != oldLength) {
        error_ = "The options file could not be read back: " + systemError(errno);
        return false;
    }
    const std::vector<unsigned char> bytes = OptionsFormat::overlay(prior, record);

    // Made on the first save unless setSaveSteps() gave others before.
    if (!steps_)
        steps_ = std::make_shared<SaveSteps>();
    const AtomicReplace::Outcome outcome = AtomicReplace::replaceHeld(folderFd_, name_, bytes, fd_, *steps_);
    using Stage = AtomicReplace::Stage;
    // Only a refused permission to create the temporary file leads to the in-place write. At that
    // stage the old file is untouched; other errors, such as a full disk, are reported instead.
    if (outcome.stage == Stage::Create && (outcome.error == EACCES || outcome.error == EPERM))
        return writeInPlace(prior, bytes, oldLength);
    if (!outcome.ok()) {
        std::string why = systemError(outcome.error);
        // At this stage the new file already has the name, so it is opened to hold it in place of
        // the old one. open() clears error_, which is why the reason is kept in a local and stored
        // afterwards.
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
    // Room for the growth is reserved before any old byte is overwritten, so a full disk shows up
    // while the old content is still whole. A record that fits the old length needs none.
    if (end > oldLength) {
        const int reserved = HeldFile::reserve(fd_, end);
        if (reserved != 0) {
            error_ = systemError(reserved);
            restoreLength(oldLength);
            return false;
        }
    }
    const bool written = HeldFile::writeAt(fd_, bytes, 0) && HeldFile::flushData(fd_);
    if (!written) {
        // Taken before the calls that put the old bytes back, as those may change errno.
        error_ = systemError(errno);
        // Put back what was there, as far as the disk lets us.
        HeldFile::writeAt(fd_, prior, 0);
        restoreLength(oldLength);
        return false;
    }
    return true;
}

std::vector<unsigned char> OptionsFile::readRecordBytes() const
{
    // At most 4 + 32767 + 48 + 32767 = 65586 bytes, however long the file is.
    return readAt(0, OptionsFormat::kMaxRecord);
}

std::optional<OptionsRecord> OptionsFile::readChecked()
{
    error_.clear();
    return OptionsFormat::readChecked(readRecordBytes(), error_);
}

OptionsFormat::PathRead OptionsFile::readPath() const
{
    return OptionsFormat::readPath(readRecordBytes());
}

std::string OptionsFile::readSwitches(std::int64_t pathEnd) const
{
    return OptionsFormat::readSwitches(readRecordBytes(), pathEnd);
}

OptionsFile::PathAndSwitches OptionsFile::readPathAndSwitches() const
{
    // One read serves both, so the path and the switches come from the same bytes. The position
    // readPath() gives is where the switches are sought; -1, for an unreadable path, makes them
    // empty too.
    const std::vector<unsigned char> bytes = readRecordBytes();
    const PathRead read = OptionsFormat::readPath(bytes);
    return {read.path, OptionsFormat::readSwitches(bytes, read.position)};
}

}  // namespace vdz
