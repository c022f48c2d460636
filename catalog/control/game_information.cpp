/*
 * Follows one file on a worker and hands each new reading to the object's own thread. The worker
 * puts the parsed file into a shared Reading and answers; take() then moves it into file_ and
 * emits changed(). Each start() makes a new Reading, so a worker given up on can only write into
 * its old one.
 */
#include "catalog/control/game_information.h"

#include "platform/os/folder_file.h"

#include <chrono>
#include <mutex>
#include <optional>

namespace vdz {

namespace {

// Often enough that a file another program wrote shows within a second.
constexpr std::chrono::milliseconds kLookEvery{400};

}  // namespace

// What the worker hands over; it holds it until it ends.
struct GameInformation::Reading {
    // Guards both fields below, which the worker writes and take() reads.
    std::mutex mutex;
    std::optional<std::shared_ptr<const GameInfoFile>> read;  // a new reading not taken yet
    int error = 0;
};

GameInformation::GameInformation(QObject* parent) : QObject(parent), file_(std::make_shared<const GameInfoFile>()) {}

GameInformation::~GameInformation()
{
    work_.drop();
}

void GameInformation::follow(const std::filesystem::path& folder)
{
    if (folder == folder_ && work_)
        return;
    folder_ = folder;
    start();
}

void GameInformation::reread()
{
    start();
}

void GameInformation::start()
{
    work_.drop();
    reading_.reset();
    if (folder_.empty()) {
        file_ = std::make_shared<const GameInfoFile>();
        readError_ = 0;
        emit changed();
        return;
    }
    reading_ = std::make_shared<Reading>();
    auto work = [reading = reading_, file = folder_ / GameInfoFile::kFileName](Background::Job& job) {
        std::optional<FolderFile::Stamp> seen;
        do {
            // Taken before the read, so a write that comes during it shows as a new stamp at the
            // next look.
            const FolderFile::Stamp now = FolderFile::stamp(file);
            // In a do loop this goes on to the condition, so the pause is still kept.
            if (seen && *seen == now)
                continue;
            seen = now;
            int error = 0;
            const std::optional<std::string> bytes = now.exists ? FolderFile::read(file, error) : std::nullopt;
            auto parsed = std::make_shared<const GameInfoFile>(bytes ? GameInfoFile::parse(*bytes) : GameInfoFile());
            {
                const std::lock_guard lock(reading->mutex);
                reading->read = std::move(parsed);
                reading->error = error;
            }
            job.answer();
        } while (job.pause(kLookEvery));
    };
    work_ = Background::run(this, std::move(work), [this] { take(); });
}

void GameInformation::take()
{
    if (!reading_)
        return;
    // Swapped with an empty one under the lock, so a reading is taken once; an answer that finds
    // none emits nothing.
    std::optional<std::shared_ptr<const GameInfoFile>> read;
    {
        const std::lock_guard lock(reading_->mutex);
        read.swap(reading_->read);
        readError_ = reading_->error;
    }
    if (!read)
        return;
    file_ = std::move(*read);
    emit changed();
}

}  // namespace vdz
