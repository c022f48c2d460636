// A file system for tests: shows a folder, whose files can be renamed but not
// written, and, on command, lets a read or a lookup of one name, the listing of
// one folder, or every call, wait until released. Commands, one a line on
// standard input: "read NAME", "lookup NAME", "list NAME" ("/" for the root),
// "dead", "release", and "spare TID": the calls of that thread never wait. Each is
// answered "ok" on standard output; every call that starts to wait says
// "stalled OP PATH". End of input releases everything and unmounts.
#define FUSE_USE_VERSION 35
#include <fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

class Gate {
public:
    // Waits while the call is to stall.
    void pass(const char* op, const char* path)
    {
        const pid_t caller = fuse_get_context()->pid;
        std::unique_lock lock(mutex_);
        if (spared_.count(caller) || !stalls(op, path))
            return;
        say(std::string("stalled ") + op + " " + path);
        released_.wait(lock, [&] { return !stalls(op, path); });
    }

    void command(const std::string& line)
    {
        {
            const std::lock_guard lock(mutex_);
            if (line.rfind("read ", 0) == 0)
                readName_ = line.substr(5);
            else if (line.rfind("lookup ", 0) == 0)
                lookupName_ = line.substr(7);
            else if (line.rfind("list ", 0) == 0)
                listName_ = line.substr(5);
            else if (line.rfind("spare ", 0) == 0)
                spared_.insert(static_cast<pid_t>(std::stol(line.substr(6))));
            else if (line == "dead")
                dead_ = true;
            else if (line == "release")
                releaseAll();
        }
        released_.notify_all();
        say("ok");
    }

    void end()
    {
        {
            const std::lock_guard lock(mutex_);
            releaseAll();
        }
        released_.notify_all();
    }

private:
    bool stalls(const char* op, const char* path) const
    {
        if (dead_)
            return true;
        const char* slash = std::strrchr(path, '/');
        const std::string name = slash ? slash + 1 : path;
        if (!listName_.empty() && std::strcmp(op, "readdir") == 0
            && (name == listName_ || (listName_ == "/" && std::strcmp(path, "/") == 0)))
            return true;
        return (!readName_.empty() && std::strcmp(op, "read") == 0 && name == readName_)
            || (!lookupName_.empty() && std::strcmp(op, "lookup") == 0 && name == lookupName_);
    }
    void releaseAll()
    {
        dead_ = false;
        readName_.clear();
        lookupName_.clear();
        listName_.clear();
    }
    void say(const std::string& text)
    {
        const std::lock_guard lock(outMutex_);
        std::cout << text << std::endl;
    }

    std::mutex mutex_;
    std::mutex outMutex_;
    std::condition_variable released_;
    bool dead_ = false;
    std::set<pid_t> spared_;
    std::string readName_;
    std::string lookupName_;
    std::string listName_;
};

// What the calls and the input thread share; it lives in main() and is never
// destroyed: the process ends with _exit() while the input thread may still
// be reading, so nothing is torn down under it.
struct Mounted {
    Gate gate;
    std::string backing;
};

Mounted& mounted()
{
    return *static_cast<Mounted*>(fuse_get_context()->private_data);
}

std::string real(const char* path)
{
    return mounted().backing + path;
}

int result(int value)
{
    return value < 0 ? -errno : value;
}

void* init(fuse_conn_info*, fuse_config* config)
{
    // Every call reaches us: nothing cached in the kernel.
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->direct_io = 1;
    config->kernel_cache = 0;
    return fuse_get_context()->private_data;
}

int getattr(const char* path, struct stat* st, fuse_file_info*)
{
    mounted().gate.pass("lookup", path);
    return result(::lstat(real(path).c_str(), st));
}

int readlink(const char* path, char* buffer, size_t size)
{
    mounted().gate.pass("lookup", path);
    const ssize_t got = ::readlink(real(path).c_str(), buffer, size - 1);
    if (got < 0)
        return -errno;
    buffer[got] = '\0';
    return 0;
}

int readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    mounted().gate.pass("readdir", path);
    DIR* dir = ::opendir(real(path).c_str());
    if (!dir)
        return -errno;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        st.st_ino = entry->d_ino;
        st.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
        if (fill(buffer, entry->d_name, &st, 0, static_cast<fuse_fill_dir_flags>(0)) != 0)
            break;
    }
    ::closedir(dir);
    return 0;
}

int open(const char* path, fuse_file_info* info)
{
    mounted().gate.pass("open", path);
    if ((info->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    const int fd = ::open(real(path).c_str(), info->flags & ~(O_CREAT | O_TRUNC));
    if (fd < 0)
        return -errno;
    info->fh = static_cast<uint64_t>(fd);
    return 0;
}

int read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* info)
{
    mounted().gate.pass("read", path);
    return result(static_cast<int>(::pread(static_cast<int>(info->fh), buffer, size, offset)));
}

int rename(const char* from, const char* to, unsigned int flags)
{
    mounted().gate.pass("rename", from);
    if (flags != 0)
        return -EINVAL;
    return result(::rename(real(from).c_str(), real(to).c_str()));
}

int release(const char*, fuse_file_info* info)
{
    ::close(static_cast<int>(info->fh));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: stall_fs BACKING MOUNTPOINT\n";
        return 2;
    }
    // The test that started us may die: then we unmount and go too.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    Mounted shared;
    shared.backing = argv[1];
    std::thread([&shared] {
        std::string line;
        while (std::getline(std::cin, line))
            shared.gate.command(line);
        shared.gate.end();
        ::kill(::getpid(), SIGTERM);
    }).detach();

    fuse_operations operations{};
    operations.init = init;
    operations.getattr = getattr;
    operations.readlink = readlink;
    operations.readdir = readdir;
    operations.open = open;
    operations.read = read;
    operations.release = release;
    operations.rename = rename;
    char* arguments[] = {argv[0],
                         argv[2],
                         const_cast<char*>("-f"),
                         const_cast<char*>("-o"),
                         const_cast<char*>("auto_unmount,fsname=stall_fs"),
                         nullptr};
    const int status = fuse_main(5, arguments, &operations, &shared);
    std::cout.flush();
    ::_exit(status);
}
