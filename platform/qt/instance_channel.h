#pragma once

#include <QByteArray>
#include <QObject>

#include <filesystem>
#include <optional>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace vdz {

// One catalog a user and display: the first start listens on a local socket in
// the user's runtime folder, a later one hands its request to it and ends. Only
// a peer of the same user is spoken to, either way; a socket left by a catalog
// that was killed is taken over.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    // The socket for that runtime folder and display; nothing when the folder
    // is not one only this user can enter (then every start is on its own).
    static std::optional<std::filesystem::path> socketFor(const char* runtimeDir, const char* display,
                                                          std::string& why);

    InstanceChannel(std::filesystem::path socket, QObject* parent);
    ~InstanceChannel() override;

    // Hands the request to the catalog listening there; true once it took it.
    bool handOver(const QByteArray& request, int timeoutMs);

    // Listens, taking over a socket that no catalog answers on. False with the
    // reason when it cannot.
    bool listen(std::string& why);

signals:
    // A later start's request (the catalog is to come to the front), told
    // from the event loop, so the taker may wait on events.
    void requested(const QByteArray& request);

private:
    // listen() with the lock held.
    bool claim(std::string& why);
    void accept();
    void readFrom(QLocalSocket* peer);

    std::filesystem::path socket_;
    QLocalServer* server_ = nullptr;
    int lock_ = -1;
};

}  // namespace vdz
