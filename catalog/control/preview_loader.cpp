#include "catalog/control/preview_loader.h"

#include "catalog/collection/catalog_session.h"
#include "catalog/control/preview_picture.h"
#include "platform/qt/background.h"

#include <QTimer>

#include <chrono>
#include <memory>
#include <utility>

namespace vdz {

namespace {

using Clock = std::chrono::steady_clock;

// A read busy this long is taken to be stuck on its file system; the next
// request gets a thread of its own, while there are threads to be had.
constexpr auto kStuck = std::chrono::milliseconds(700);

}  // namespace

QImage PreviewLoader::readPicture(const Request& request, bool keepAspect)
{
    const CatalogSession::PictureSource source{request.directory, request.entry, false};
    const std::optional<std::filesystem::path> file = source.file(request.upperName);
    if (!file)
        return {};
    const QImage picture = PreviewPicture::load(*file);
    if (picture.isNull() || !request.frame.isValid())
        return picture;
    return picture.scaled(request.frame, keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                          Qt::SmoothTransformation);
}

PreviewLoader::PreviewLoader(QObject* parent) : QObject(parent) {}

// Reads still running find nobody to tell.
PreviewLoader::~PreviewLoader() = default;

std::uint64_t PreviewLoader::load(Request request)
{
    const std::uint64_t id = ++newest_;
    pending_ = true;
    waiting_.emplace(id, std::move(request));
    startWaiting();
    if (waiting_)
        lookAgain(id);  // a read is busy
    return id;
}

void PreviewLoader::lookAgain(std::uint64_t id)
{
    // Once the reads there are would count as stuck.
    QTimer::singleShot(kStuck + std::chrono::milliseconds(50), this, [this, id] {
        if (newest_ == id)
            startWaiting();
    });
}

void PreviewLoader::cancel()
{
    pending_ = false;
    ++newest_;
    waiting_.reset();
}

// A read for the waiting request if none runs, or those there are seem stuck.
void PreviewLoader::startWaiting()
{
    if (!waiting_)
        return;
    if (reading_ > 0 && Clock::now() - lastStarted_ < kStuck)
        return;
    auto [id, request] = std::move(*waiting_);
    waiting_.reset();
    read(id, std::move(request));
}

void PreviewLoader::read(std::uint64_t id, Request request)
{
    ++reading_;
    lastStarted_ = Clock::now();
    auto picture = std::make_shared<QImage>();
    auto work = [picture, request](Background::Job&) { *picture = readPicture(request); };
    Background::run(this, std::move(work),
                    [this, id, picture] {
                        --reading_;
                        if (id == newest_) {
                            pending_ = false;
                            emit answered(id, *picture);
                        }
                        startWaiting();
                    },
                    {std::nullopt, [this, id, request = std::move(request)]() mutable {
                         // No thread to be had: the request waits for one.
                         --reading_;
                         if (id != newest_ || waiting_)
                             return;
                         waiting_.emplace(id, std::move(request));
                         lookAgain(id);
                     }});
}

}  // namespace vdz
