/*
 * Reads pictures in the background and keeps them by key until their bytes pass the bound. A
 * want() replaces the waiting list, startReads() hands requests to at most kReaders jobs, and a
 * finished job stores its picture through keep(), emits ready() and starts the next. The
 * bookkeeping happens in the callbacks, not in the read itself, which fills only a shared QImage.
 */
#include "catalog/window/big_picture_cache.h"

#include "platform/qt/background.h"

#include <memory>

namespace vdz {

BigPictureCache::BigPictureCache(QObject* parent, std::size_t bound) : QObject(parent), bound_(bound) {}

// Reads still running find nobody to tell.
BigPictureCache::~BigPictureCache() = default;

const QImage* BigPictureCache::find(const std::string& key)
{
    const auto found = kept_.find(key);
    if (found == kept_.end())
        return nullptr;
    // Moves the node without copying it, so the iterator stored in Kept stays valid.
    ages_.splice(ages_.begin(), ages_, found->second.age);
    return &found->second.picture;
}

void BigPictureCache::want(std::vector<Wanted> wanted)
{
    std::erase_if(wanted, [this](const Wanted& w) { return kept_.count(w.key) || inFlight_.count(w.key); });
    waiting_ = std::move(wanted);
    startReads();
}

void BigPictureCache::clear()
{
    // Reads under way cannot be called back: their answers carry the old number and are dropped.
    // reading_ stays as it is, because they still occupy reader places until they report.
    ++generation_;
    kept_.clear();
    ages_.clear();
    bytes_ = 0;
    waiting_.clear();
    inFlight_.clear();
}

void BigPictureCache::startReads()
{
    while (reading_ < kReaders && !waiting_.empty()) {
        Wanted next = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
        if (kept_.count(next.key) || inFlight_.count(next.key))
            continue;
        inFlight_.insert(next.key);
        ++reading_;
        auto picture = std::make_shared<QImage>();
        Background::run(
            this,
            [picture, request = std::move(next.request)](Background::Job&) {
                *picture = PreviewLoader::readPicture(request, true);
            },
            [this, picture, key = next.key, generation = generation_] {
                --reading_;
                if (generation == generation_) {
                    inFlight_.erase(key);
                    keep(key, std::move(*picture));
                    emit ready(key);
                }
                startReads();
            },
            {std::nullopt, [this, key = next.key, generation = generation_] {
                 // No thread to be had: wanted again, read again.
                 --reading_;
                 if (generation == generation_)
                     inFlight_.erase(key);
             }});
    }
}

void BigPictureCache::keep(const std::string& key, QImage picture)
{
    bytes_ += static_cast<std::size_t>(picture.sizeInBytes());
    ages_.push_front(key);
    kept_[key] = Kept{std::move(picture), ages_.begin()};
    // The newest stays even when it alone passes the bound.
    while (bytes_ > bound_ && ages_.size() > 1) {
        // The back of ages_ is the picture unused longest; map, list and byte count must shrink
        // together.
        const auto oldest = kept_.find(ages_.back());
        bytes_ -= static_cast<std::size_t>(oldest->second.picture.sizeInBytes());
        kept_.erase(oldest);
        ages_.pop_back();
    }
}

}  // namespace vdz
