/*
 * Runs both ends of a one-request exchange over a local socket, driven by the event loop. A caller
 * either hands its request over or listens; when listening, acceptWaiting() turns each connection
 * into a Peer with its own notifier and deadline, and readFrom() gathers bytes until a
 * length-prefixed request is whole. Every peer leaves through drop(), whether it was served,
 * refused, failed, timed out or pushed out.
 */
#include "platform/qt/instance_channel.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>

namespace vdz {

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds kFirstBackOff{50};
constexpr std::chrono::milliseconds kLongestBackOff{1000};
// Accepts in one turn of the event loop, so a flood of peers leaves the
// window its turn too.
constexpr int kAcceptsATurn = 64;

}  // namespace

// Held by unique_ptr so its address stays put while peers_ grows or shrinks; the lambdas connected
// for it capture that address.
struct InstanceChannel::Peer {
    InstanceSocket socket;
    QSocketNotifier* notifier = nullptr;
    QTimer* deadline = nullptr;
    std::string bytes;
};

std::optional<fs::path> InstanceChannel::socketFor(const char* runtimeDir, const char* tmpDir, const char* display,
                                                   std::string& why)
{
    return InstanceSocket::socketFor(runtimeDir, tmpDir, display, why);
}

InstanceChannel::InstanceChannel(fs::path socket, QObject* parent)
    : QObject(parent), socket_(std::move(socket)), backOffFor_(kFirstBackOff)
{
}

// The notifiers are children of this object and outlive the members holding the sockets, so they
// are disabled first. The socket file is removed only by an instance that listened; one that
// merely handed over leaves the other's file alone.
InstanceChannel::~InstanceChannel()
{
    for (const std::unique_ptr<Peer>& peer : peers_)
        peer->notifier->setEnabled(false);
    if (listening_.valid()) {
        acceptor_->setEnabled(false);
        std::error_code ignored;
        std::filesystem::remove(socket_, ignored);
    }
}

bool InstanceChannel::handOver(const QByteArray& request, int timeoutMs)
{
    return InstanceSocket::handOver(socket_, request.toStdString(), timeoutMs);
}

bool InstanceChannel::listen(std::string& why)
{
    listening_ = InstanceSocket::listen(socket_, why);
    if (!listening_.valid())
        return false;
    // The acceptor and the timer exist only once listening has succeeded, which is why the
    // destructor tests listening_ before using acceptor_.
    acceptor_ = new QSocketNotifier(listening_.fd(), QSocketNotifier::Read, this);
    acceptor_->setObjectName(QStringLiteral("instanceAcceptor"));
    connect(acceptor_, &QSocketNotifier::activated, this, &InstanceChannel::acceptWaiting);
    backOff_ = new QTimer(this);
    backOff_->setObjectName(QStringLiteral("instanceBackOff"));
    backOff_->setSingleShot(true);
    connect(backOff_, &QTimer::timeout, this, [this] {
        acceptor_->setEnabled(true);
        acceptWaiting();
    });
    return true;
}

void InstanceChannel::acceptWaiting()
{
    for (int turn = 0; turn < kAcceptsATurn; ++turn) {
        int error = 0;
        InstanceSocket socket = listening_.accept(error);
        if (!socket.valid()) {
            // Nothing is waiting any more: the normal way out of the loop.
            if (error == EAGAIN || error == EWOULDBLOCK)
                return;
            // Out of descriptors: the oldest peer makes room for the newest.
            if ((error == EMFILE || error == ENFILE) && !peers_.empty()) {
                drop(peers_.front().get());
                continue;
            }
            // The listening socket stays; it is tried again a moment later.
            acceptor_->setEnabled(false);
            // The acceptor stays off meanwhile, as a connection still waiting would keep waking
            // it. Repeated failures wait 50, 100, 200, 400, 800, then 1000 ms each.
            backOff_->start(backOffFor_);
            backOffFor_ = std::min(backOffFor_ * 2, kLongestBackOff);
            return;
        }
        // One success ends the run of failures, so the next failure waits 50 ms again.
        backOffFor_ = kFirstBackOff;
        // Done before the new peer is added, so peers_ never exceeds kPeers: with four held, a
        // fifth pushes out the first.
        if (peers_.size() >= kPeers)
            drop(peers_.front().get());
        auto peer = std::make_unique<Peer>();
        Peer* raw = peer.get();
        peer->socket = std::move(socket);
        peer->notifier = new QSocketNotifier(peer->socket.fd(), QSocketNotifier::Read, this);
        connect(peer->notifier, &QSocketNotifier::activated, this, [this, raw] { readFrom(raw); });
        peer->deadline = new QTimer(this);
        peer->deadline->setSingleShot(true);
        connect(peer->deadline, &QTimer::timeout, this, [this, raw] { drop(raw); });
        peer->deadline->start(kPeerTime);
        peers_.push_back(std::move(peer));
        // Bytes may have come along with the connection. This call can drop the peer, so raw must
        // not be used after it.
        readFrom(raw);
    }
}

void InstanceChannel::readFrom(Peer* peer)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = peer->socket.read(buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;  // the rest has not come yet
        if (n <= 0) {
            drop(peer);  // gone, or failed, before its request was whole
            return;
        }
        peer->bytes.append(buffer, static_cast<std::size_t>(n));
        // The request follows a four-byte length, highest byte first: 0, 0, 1, 44 means 300 bytes,
        // whole once 304 have arrived. Reads may split it anywhere, even inside the length.
        if (peer->bytes.size() < 4)
            continue;
        std::size_t size = 0;
        for (int i = 0; i < 4; ++i)
            size = (size << 8) | static_cast<unsigned char>(peer->bytes[static_cast<std::size_t>(i)]);
        // Judged from the length alone, before the body is gathered.
        if (size > InstanceSocket::kMaxRequest) {
            peer->socket.answer(InstanceSocket::kRefused);
            drop(peer);
            return;
        }
        if (peer->bytes.size() < 4 + size)
            continue;
        // A deep copy, because drop() frees the peer's bytes before the queued signal is sent.
        const QByteArray request(peer->bytes.data() + 4, static_cast<qsizetype>(size));
        peer->socket.answer(InstanceSocket::kTaken);
        drop(peer);
        // Told from the event loop, not from inside the notifier's signal: a
        // taker that waits on events (a message box) must not find this peer
        // still being read.
        QMetaObject::invokeMethod(
            this, [this, request] { emit requested(request); }, Qt::QueuedConnection);
        return;
    }
}

// Destroys the peer, so callers return without touching it again. A pointer no longer in peers_ is
// ignored.
void InstanceChannel::drop(Peer* peer)
{
    const auto found =
        std::find_if(peers_.begin(), peers_.end(), [peer](const std::unique_ptr<Peer>& p) { return p.get() == peer; });
    if (found == peers_.end())
        return;
    // Either may be the sender just now: deleted once it has returned.
    peer->notifier->setEnabled(false);
    peer->notifier->deleteLater();
    peer->deadline->stop();
    peer->deadline->deleteLater();
    peers_.erase(found);
}

}  // namespace vdz
