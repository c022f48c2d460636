#pragma once

#include <QByteArray>
#include <QObject>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/instance_socket.h"

class QSocketNotifier;
class QTimer;

namespace vdz {

// One catalog a user and display: the first start listens on a local socket in
// the user's runtime folder, a later one hands its request to it and ends. Only
// a peer of the same user is spoken to, either way; a socket left by a catalog
// that was killed is taken over. The listening side never waits on a peer and
// holds at its limits: a few peers at once (a new one pushes out the oldest),
// each given a moment to say what it wants, a request of a few kilobytes, and
// an accept that fails (out of descriptors) tried again a moment later.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    static constexpr std::size_t kPeers = 4;
    static constexpr std::chrono::milliseconds kPeerTime{2000};

    // The socket for that runtime folder and display (see InstanceSocket).
    static std::optional<std::filesystem::path> socketFor(const char* runtimeDir, const char* tmpDir,
                                                          const char* display, std::string& why);

    InstanceChannel(std::filesystem::path socket, QObject* parent);
    ~InstanceChannel() override;

    // Hands the request to the catalog listening there; true once it took it.
    bool handOver(const QByteArray& request, int timeoutMs);

    // Listens, taking over a socket that no catalog answers on. False with the
    // reason when it cannot.
    bool listen(std::string& why);

    // Peers being listened to now.
    std::size_t peerCount() const { return peers_.size(); }

signals:
    // A later start's request (the catalog is to come to the front), told
    // from the event loop, so the taker may wait on events.
    void requested(const QByteArray& request);

private:
    struct Peer;

    void acceptWaiting();
    void readFrom(Peer* peer);
    void drop(Peer* peer);

    std::filesystem::path socket_;
    InstanceSocket listening_;
    QSocketNotifier* acceptor_ = nullptr;
    QTimer* backOff_ = nullptr;
    std::chrono::milliseconds backOffFor_;
    std::vector<std::unique_ptr<Peer>> peers_;  // oldest first
};

}  // namespace vdz
