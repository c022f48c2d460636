#pragma once

#include <QImage>
#include <QObject>
#include <QSize>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace vdz {

// Reads preview pictures on threads of their own (Background), so a picture on
// a file system that stalls, or a FIFO in a picture's place, never holds the
// window. Only the newest request counts: one still waiting when another comes
// is dropped, and an answer that comes after a newer request is never given.
class PreviewLoader : public QObject {
    Q_OBJECT

public:
    struct Request {
        std::filesystem::path directory;  // the game directory, as the file system spells it
        // The picture's stored name when the list's index knows it; else the
        // folder is looked through for upperName.
        std::optional<std::string> entry;
        std::string upperName;
        QSize frame;  // the picture comes scaled to this size
    };

    // Reads and scales one picture on the calling thread, which may block;
    // a null image when there is none. `keepAspect` fits it in the frame.
    static QImage readPicture(const Request& request, bool keepAspect = false);

    explicit PreviewLoader(QObject* parent);
    ~PreviewLoader() override;

    // Starts reading; returns the request's number, as answered() gives it.
    std::uint64_t load(Request request);
    // No answer to any request made so far will come.
    void cancel();
    // A request has been made and not answered or cancelled.
    bool pending() const { return pending_; }

signals:
    // The picture of request `id`, scaled; a null image when there is none.
    void answered(std::uint64_t id, const QImage& picture);

private:
    void startWaiting();
    void lookAgain(std::uint64_t id);
    void read(std::uint64_t id, Request request);

    std::optional<std::pair<std::uint64_t, Request>> waiting_;
    int reading_ = 0;  // reads not answered yet, stuck ones too
    std::chrono::steady_clock::time_point lastStarted_;
    std::uint64_t newest_ = 0;
    bool pending_ = false;
};

}  // namespace vdz
