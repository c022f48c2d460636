/*
 * Opens a file by walking its path one name at a time, each lookup relative to a descriptor of the
 * folder reached so far. That folder must first pass the ownership and permission checks; a link
 * is read and its target put in front of the names still to walk. The last name is opened without
 * following links, then checked again through its descriptor. The resulting Opened owns the file
 * and folder descriptors, which pathOf() and head() use; on a refusal both are closed and error
 * holds the reason.
 */
#include "platform/os/user_file.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <system_error>
#include <utility>
#include <vector>

namespace vdz {

namespace fs = std::filesystem;

namespace {

// As many links as the system itself follows in one path.
constexpr int kMaxLinks = 40;

// Leaves -1 behind, so a second call cannot close a number the system has since given to another
// file.
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The user's own group, as systems that give each user a group of the same
// name make it (and then a umask of 002): nobody else is in it.
bool privateGroup(gid_t gid)
{
    // One buffer in two halves: the name in user points into the first, and must stay intact while
    // the group lookup fills the second.
    std::vector<char> buffer(16384);
    passwd user{};
    passwd* foundUser = nullptr;
    if (::getpwuid_r(::geteuid(), &user, buffer.data(), buffer.size() / 2, &foundUser) != 0 || !foundUser
        || user.pw_gid != gid)
        return false;
    group owners{};
    group* foundGroup = nullptr;
    char* rest = buffer.data() + buffer.size() / 2;
    if (::getgrgid_r(gid, &owners, rest, buffer.size() / 2, &foundGroup) != 0 || !foundGroup
        || std::strcmp(owners.gr_name, user.pw_name) != 0)
        return false;
    // An empty list passes, since the user normally belongs to this group through the passwd entry
    // alone.
    for (char** member = owners.gr_mem; *member; ++member) {
        if (std::strcmp(*member, user.pw_name) != 0)
            return false;
    }
    return true;
}

// "another user", with the name when the system knows it: the message says whose it is.
std::string anotherUser(uid_t owner)
{
    std::vector<char> buffer(16384);
    passwd user{};
    passwd* found = nullptr;
    if (::getpwuid_r(owner, &user, buffer.data(), buffer.size(), &found) == 0 && found)
        return std::string("another user (") + found->pw_name + ")";
    return "another user (uid " + std::to_string(owner) + ")";
}

bool othersMayWrite(const struct stat& held)
{
    // Mode 0664 passes when the group is the user's own and counts as writable when it is a shared
    // one; 0666 counts as writable whatever the group.
    return (held.st_mode & S_IWOTH) != 0 || ((held.st_mode & S_IWGRP) != 0 && !privateGroup(held.st_gid));
}

// Why entries in that folder could be changed by someone else; empty when they cannot.
std::string folderRefusal(int folder, const std::string& shown)
{
    struct stat held {};
    if (::fstat(folder, &held) != 0)
        return std::strerror(errno);
    if (!UserFile::trusted(held.st_uid))
        return "the folder " + shown + " belongs to " + anotherUser(held.st_uid);
    // In a sticky folder such as /tmp (1777), users cannot remove or rename each other's entries,
    // so write permission for all is accepted there.
    if (othersMayWrite(held) && (held.st_mode & S_ISVTX) == 0)
        return "the folder " + shown + " can be written by other users";
    return {};
}

// Why a folder on the way is missing: the system's reason it could not be made there.
std::string missingFolder(int parent, const std::string& shown)
{
    std::string why = "the folder " + shown + " does not exist";
    // Asked for its errno, which becomes the reason in the message; AT_EACCESS tests the effective
    // ids, the ones that count when a folder is made.
    if (::faccessat(parent, ".", W_OK, AT_EACCESS) != 0)
        why += " and cannot be made: " + std::string(std::strerror(errno));
    return why;
}

std::string readLink(int folder, const std::string& name)
{
    std::string target(256, '\0');
    for (;;) {
        const ssize_t got = ::readlinkat(folder, name.c_str(), target.data(), target.size());
        if (got < 0)
            return {};
        // readlinkat cuts a long target without an error, so a full buffer may hold only part of
        // it: 256 bytes got into 256 means another try with 512.
        if (static_cast<std::size_t>(got) < target.size()) {
            target.resize(static_cast<std::size_t>(got));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

void pushFront(std::deque<std::string>& names, const fs::path& path)
{
    // The root, "." and the empty part after a trailing slash are dropped, while ".." stays and is
    // looked up like any other name. With f still to walk, the target "../b" leaves "..", "b",
    // "f".
    std::deque<std::string> parts;
    for (const fs::path& part : path.relative_path()) {
        if (!part.empty() && part != ".")
            parts.push_back(part.string());
    }
    names.insert(names.begin(), parts.begin(), parts.end());
}

// Opens the file named `name` in the checked folder, creating it when
// `mayCreate` and nothing is there.
int openFinal(int folder, const std::string& name, bool mayCreate, int& readOnlyError)
{
    // Non-blocking, so a FIFO put there cannot hold the open.
    const int flags = O_RDWR | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::openat(folder, name.c_str(), flags);
    // O_EXCL fails with EEXIST if something took the name since the first try; open() then looks
    // at the entry again instead of using it unchecked.
    if (fd < 0 && errno == ENOENT && mayCreate)
        return ::openat(folder, name.c_str(), flags | O_CREAT | O_EXCL, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // A file the user made read-only still gives its settings; saving will say why it cannot.
        const int writeError = errno;
        fd = ::openat(folder, name.c_str(), (flags & ~O_RDWR) | O_RDONLY);
        if (fd >= 0)
            readOnlyError = writeError;
        else
            errno = writeError;
    }
    return fd;
}

}  // namespace

UserFile::Opened::~Opened()
{
    closeFd(fd);
    closeFd(folderFd);
}

// The source is left with -1 for both descriptors, so that its destructor closes nothing the new
// object owns.
UserFile::Opened::Opened(Opened&& other) noexcept
    : fd(std::exchange(other.fd, -1)),
      folderFd(std::exchange(other.folderFd, -1)),
      name(std::move(other.name)),
      readOnlyError(other.readOnlyError),
      error(std::move(other.error))
{
}

UserFile::Opened& UserFile::Opened::operator=(Opened&& other) noexcept
{
    if (this != &other) {
        closeFd(fd);
        closeFd(folderFd);
        fd = std::exchange(other.fd, -1);
        folderFd = std::exchange(other.folderFd, -1);
        name = std::move(other.name);
        readOnlyError = other.readOnlyError;
        error = std::move(other.error);
    }
    return *this;
}

bool UserFile::trusted(unsigned owner)
{
    // Root counts as well as the user, since it can change the user's files in any case.
    return owner == ::geteuid() || owner == 0;
}

UserFile::Opened UserFile::open(const fs::path& path, bool mayCreate)
{
    Opened opened;
    // Callers pass strerror(errno) as the argument, so the reason is fixed before the closes here
    // can change errno.
    auto fail = [&](std::string why) {
        closeFd(opened.fd);
        closeFd(opened.folderFd);
        opened.error = std::move(why);
        return std::move(opened);
    };
    if (path.empty() || !path.has_filename())
        return fail(std::strerror(ENOENT));

    std::deque<std::string> names;
    pushFront(names, path);
    // After this first open, shown only serves the messages; lookups go through the folder
    // descriptor.
    fs::path shown = path.is_absolute() ? fs::path("/") : fs::path(".");
    int& folder = opened.folderFd;
    folder = ::open(shown.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return fail(std::strerror(errno));

    int linksLeft = kMaxLinks;
    bool throughLink = false;  // the last name came from a link: nothing is created there
    for (int retries = 0; !names.empty();) {
        const std::string name = names.front();
        names.pop_front();
        const bool last = names.empty();
        // Repeated for each name, so the starting folder and those reached through ".." or a link
        // are checked like the rest.
        if (std::string refusal = folderRefusal(folder, shown.string()); !refusal.empty())
            return fail(std::move(refusal));

        struct stat entry {};
        const bool exists = ::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
        if (!exists && errno != ENOENT)
            return fail(std::strerror(errno));
        if (exists && S_ISLNK(entry.st_mode)) {
            if (!trusted(entry.st_uid))
                return fail(last && !throughLink
                                ? "it is a link that belongs to " + anotherUser(entry.st_uid)
                                : "the link " + (shown / name).string() + " belongs to " + anotherUser(entry.st_uid));
            if (--linksLeft < 0)
                return fail(std::strerror(ELOOP));
            const std::string target = readLink(folder, name);
            if (target.empty())
                return fail(std::strerror(errno));
            // A relative target goes on from the folder that holds the link, which is still open;
            // an absolute one starts again at the root.
            if (fs::path(target).is_absolute()) {
                closeFd(folder);
                folder = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                shown = "/";
                if (folder < 0)
                    return fail(std::strerror(errno));
            }
            pushFront(names, target);
            // Set only by a link in last place. If f in "a/f" links to "d/g", it turns true at f
            // and stays so through d and g, so a missing g is not created. A link standing for the
            // folder a leaves it false.
            throughLink = throughLink || last;
            continue;
        }

        if (!last) {
            if (!exists)
                return fail(missingFolder(folder, (shown / name).string()));
            // O_NOFOLLOW with O_DIRECTORY refuses an entry that became a link after the look
            // above, which would otherwise skip the check of the link's owner.
            const int next = ::openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0)
                return fail(std::strerror(errno));
            closeFd(folder);
            folder = next;
            shown = name == ".." ? shown.parent_path() : shown / name;
            continue;
        }

        if (!exists && throughLink)
            return fail("it is a link to a file that does not exist");
        if (!exists && !mayCreate)
            return fail(std::strerror(ENOENT));
        // Another user's file is refused for whose it is, even where it could not be read anyway.
        if (exists && S_ISREG(entry.st_mode) && !trusted(entry.st_uid))
            return fail(throughLink ? "it is a link to a file that belongs to " + anotherUser(entry.st_uid)
                                    : "it belongs to " + anotherUser(entry.st_uid));
        // Creation is allowed only if the look found nothing; the returns above have already ruled
        // out a missing file when mayCreate is false.
        opened.fd = openFinal(folder, name, !exists, opened.readOnlyError);
        if (opened.fd < 0) {
            // Something came or changed between the look and the open: look again.
            if ((errno == EEXIST || errno == ELOOP || errno == ENOENT) && ++retries < 4) {
                // The first three such failures lead to another look and the fourth gives up. With
                // the name back in front, the folder is checked again too, and an entry that is
                // now a link is handled as one.
                names.push_front(name);
                continue;
            }
            return fail(errno == ELOOP ? "it keeps changing while it is opened" : std::strerror(errno));
        }
        struct stat held {};
        // The earlier look described whatever had the name then; the descriptor tells about the
        // file really opened, so type, owner and mode are judged on that.
        if (::fstat(opened.fd, &held) != 0)
            return fail(std::strerror(errno));
        if (!S_ISREG(held.st_mode))
            return fail(S_ISDIR(held.st_mode) ? std::strerror(EISDIR) : "Not a regular file");
        if (!trusted(held.st_uid))
            return fail(throughLink ? "it is a link to a file that belongs to " + anotherUser(held.st_uid)
                                    : "it belongs to " + anotherUser(held.st_uid));
        if (othersMayWrite(held))
            return fail("it can be written by other users");
        ::fcntl(opened.fd, F_SETFL, ::fcntl(opened.fd, F_GETFL) & ~O_NONBLOCK);
        opened.name = name;
        // The folder again, readable, so a save can list and flush it.
        const int readable = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A folder that may be searched but not listed cannot be opened this way; the O_PATH
        // descriptor is then kept, and still serves for lookups.
        if (readable >= 0) {
            closeFd(folder);
            folder = readable;
        }
        return opened;
    }
    // Reached when the names run out before a file is opened, as for the path "." or a last link
    // that points to "/".
    return fail(std::strerror(ENOENT));
}

fs::path UserFile::pathOf(const Opened& opened)
{
    std::error_code error;
    // The kernel gives the folder's present path, even if it was renamed after the open. For a
    // failed Opened the descriptor is -1, the link does not exist and the result is empty.
    const fs::path folder = fs::read_symlink("/proc/self/fd/" + std::to_string(opened.folderFd), error);
    return error ? fs::path() : folder / opened.name;
}

std::optional<std::string> UserFile::head(const Opened& opened, std::size_t bytes, std::string& why)
{
    std::string got(bytes, '\0');
    std::size_t done = 0;
    // pread may return less than asked, so it is repeated until the count or the end is reached: a
    // 10-byte file asked for 4096 gives 10 bytes. It leaves the file offset alone, so each call
    // reads from the start.
    while (done < bytes) {
        const ssize_t read = ::pread(opened.fd, got.data() + done, bytes - done, static_cast<off_t>(done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0) {
            why = std::error_code(errno, std::generic_category()).message();
            return std::nullopt;
        }
        if (read == 0)
            break;
        done += static_cast<std::size_t>(read);
    }
    got.resize(done);
    return got;
}

}  // namespace vdz
