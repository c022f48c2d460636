#include "platform/qt/instance_channel.h"

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vdz {

namespace fs = std::filesystem;

namespace {

constexpr char kAnswer = '1';

// The peer at the other end runs as this user.
bool sameUser(const QLocalSocket& socket)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    const int fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
        && credentials.uid == ::geteuid();
}

// A display name as a file name: its letters kept, anything else as '_'.
std::string fileNameOf(const char* display)
{
    std::string name = display && *display ? display : "none";
    for (char& c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            c = '_';
    return name;
}

// A socket at the path that belongs to this user, or nothing there.
bool ownSocketOrNothing(const fs::path& path, bool& present)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        present = false;
        return errno == ENOENT;
    }
    present = true;
    return S_ISSOCK(status.st_mode) && status.st_uid == ::geteuid();
}

}  // namespace

std::optional<fs::path> InstanceChannel::socketFor(const char* runtimeDir, const char* display, std::string& why)
{
    if (!runtimeDir || runtimeDir[0] != '/') {
        why = "XDG_RUNTIME_DIR is not set";
        return std::nullopt;
    }
    struct stat status {};
    if (::stat(runtimeDir, &status) != 0) {
        why = std::string(runtimeDir) + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        why = std::string(runtimeDir) + " is not a folder only this user can enter";
        return std::nullopt;
    }
    return fs::path(runtimeDir) / ("vadodozav-" + fileNameOf(display) + ".socket");
}

InstanceChannel::InstanceChannel(fs::path socket, QObject* parent) : QObject(parent), socket_(std::move(socket)) {}

InstanceChannel::~InstanceChannel()
{
    if (server_) {
        server_->close();  // removes the socket file
    }
    if (lock_ >= 0)
        ::close(lock_);
}

bool InstanceChannel::handOver(const QByteArray& request, int timeoutMs)
{
    bool present = false;
    if (!ownSocketOrNothing(socket_, present) || !present)
        return false;
    QLocalSocket peer;
    peer.connectToServer(QString::fromLocal8Bit(socket_.c_str()));
    if (!peer.waitForConnected(timeoutMs) || !sameUser(peer))
        return false;
    QByteArray frame;
    QDataStream out(&frame, QIODevice::WriteOnly);
    out << request;
    peer.write(frame);
    if (!peer.waitForBytesWritten(timeoutMs))
        return false;
    while (peer.bytesAvailable() < 1)
        if (!peer.waitForReadyRead(timeoutMs))
            return false;
    char answer = 0;
    return peer.getChar(&answer) && answer == kAnswer;
}

bool InstanceChannel::listen(std::string& why)
{
    // Two starts at once: one of them decides, the other then hands over.
    const fs::path lockPath = socket_.string() + ".lock";
    if (lock_ < 0)
        lock_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX) != 0) {
        why = lockPath.string() + ": " + std::strerror(errno);
        return false;
    }
    const bool listening = claim(why);
    ::flock(lock_, LOCK_UN);
    return listening;
}

bool InstanceChannel::claim(std::string& why)
{
    bool present = false;
    if (!ownSocketOrNothing(socket_, present)) {
        why = socket_.string() + " is not a socket of this user's";
        return false;
    }
    if (present) {
        // Someone answers: not ours to take. Nobody does: a catalog that was
        // killed left it.
        QLocalSocket probe;
        probe.connectToServer(QString::fromLocal8Bit(socket_.c_str()));
        if (probe.waitForConnected(1000)) {
            why = socket_.string() + " has a catalog listening already";
            return false;
        }
        if (probe.error() != QLocalSocket::ConnectionRefusedError) {
            why = socket_.string() + ": " + probe.errorString().toStdString();
            return false;
        }
        ::unlink(socket_.c_str());
    }
    server_ = new QLocalServer(this);
    server_->setObjectName(QStringLiteral("instanceServer"));
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceChannel::accept);
    if (!server_->listen(QString::fromLocal8Bit(socket_.c_str()))) {
        why = socket_.string() + ": " + server_->errorString().toStdString();
        delete server_;
        server_ = nullptr;
        return false;
    }
    return true;
}

void InstanceChannel::accept()
{
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        if (!sameUser(*peer)) {
            peer->abort();
            continue;
        }
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { readFrom(peer); });
        readFrom(peer);
    }
}

void InstanceChannel::readFrom(QLocalSocket* peer)
{
    QDataStream in(peer);
    in.startTransaction();
    QByteArray request;
    in >> request;
    if (!in.commitTransaction())
        return;  // the rest has not come yet
    peer->putChar(kAnswer);
    peer->flush();
    // Told from the event loop, not from inside the socket's own signals: a
    // taker that waits on events (a message box) would see the later start
    // end and its socket deleted while the socket is still being notified.
    QMetaObject::invokeMethod(
        this, [this, request] { emit requested(request); }, Qt::QueuedConnection);
}

}  // namespace vdz
