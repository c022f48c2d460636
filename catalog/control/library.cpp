/*
 * Keeps the catalog's records, settings and per-game switches in memory for the window, and hands
 * the file work as tasks to the writer's thread. The constructor posts the reading first; its
 * results come back through queued calls, so history_ and the maps are touched on the window's
 * thread alone. Changes made before then are kept and laid over what was read. Settings can come
 * sooner through ahead_, which both threads reach under a lock. The flags of what the user heard
 * belong to the writer's thread.
 */
#include "catalog/control/library.h"

#include "platform/qt/display_text.h"

#include <QCoreApplication>

#include <utility>

namespace vdz {

Library::Library(std::filesystem::path folder, QObject* parent, std::chrono::milliseconds busyWait,
                 std::chrono::milliseconds retryPause)
    : QObject(parent), writer_(std::move(folder), busyWait, retryPause)
{
    // Posted before any write can be, so the file is read before changes made in this run reach
    // it.
    writer_.post([this](LibraryStore& store) {
        LibraryStore::Contents contents =
            store.open([this](const std::map<std::string, std::string>& settings) { settingsAhead(settings); });
        // None stored, or none to be read while another program holds the file.
        settingsAhead(store.problem() == LibraryStore::Problem::Busy ? std::map<std::string, std::string>()
                                                                     : contents.settings);
        if (store.problem() == LibraryStore::Problem::Busy) {
            // Another program holds it: read once it is free, told once meanwhile.
            why_ = busyText();
            if (!busyTold_) {
                busyTold_ = true;
                tell(problemText(store.problem(), store.file(), {}, {}));
            }
            return false;
        }
        // finish() goes by this to tell a reading that never happened from a lost change.
        opened_ = true;
        QString told = problemText(store.problem(), store.file(), store.setAsideAs(), store.detail());
        told_ = !told.isEmpty();
        QMetaObject::invokeMethod(
            this,
            [this, contents = std::move(contents)]() mutable {
                // The stored records go in first; the changes in early_ are then run on top of
                // them.
                history_.assign(std::move(contents.records));
                for (const auto& [name, value] : contents.settings)
                    settings_.try_emplace(name, value);  // one set already this run wins
                for (const auto& [key, values] : contents.gameOptions) {
                    OwnSwitches own = OwnSwitches::fromStored(values);
                    if (!own.empty())
                        ownSwitches_.try_emplace(key, std::move(own));
                }
                // Must follow the loop above: an empty entry had to hold off the stored one there,
                // and can go now that it has.
                std::erase_if(ownSwitches_, [](const auto& entry) { return entry.second.empty(); });
                settingsAhead_.clear();
                // takeSettings() may have announced the settings already; settingsIn() is emitted
                // here only if it has not.
                const bool known = std::exchange(settingsKnown_, true);
                for (const auto& early : early_)
                    early(history_);
                early_.clear();
                // Set before the signals, so a slot that changes a record has it applied at once
                // instead of put in early_, which has been emptied by now.
                loaded_ = true;
                if (!known)
                    emit settingsIn();
                emit loaded();
                emit changed();
            },
            Qt::QueuedConnection);
        // Queued after the contents, so the window has the records before it hears of the problem.
        if (told_)
            tell(std::move(told));
        return true;
    });
}

// writer_ is the last member declared and so the first destroyed, while the members its tasks use
// still exist.
Library::~Library() = default;

QString Library::busyText()
{
    return QCoreApplication::translate("Library", "another program is using it");
}

void Library::settingsAhead(std::map<std::string, std::string> settings)
{
    // The first call wins. With a busy file that is the empty map, so the window need not wait;
    // the real settings then come with the records.
    if (std::exchange(aheadTold_, true))
        return;
    {
        const std::lock_guard<std::mutex> lock(aheadMutex_);
        ahead_ = std::move(settings);
    }
    aheadCame_.notify_all();
    QMetaObject::invokeMethod(
        this, [this] { takeSettings(); }, Qt::QueuedConnection);
}

void Library::takeSettings()
{
    std::optional<std::map<std::string, std::string>> came;
    {
        const std::lock_guard<std::mutex> lock(aheadMutex_);
        // Both the queued call and waitForSettings() can get here for the same handover; emptying
        // ahead_ leaves nothing for the second.
        came = std::exchange(ahead_, std::nullopt);
    }
    // Once the file is in, settings_ holds all of this, and an older copy must not come back.
    if (!came || loaded_ || settingsKnown_)
        return;
    settingsAhead_ = std::move(*came);
    settingsKnown_ = true;
    emit settingsIn();
}

bool Library::waitForSettings(std::chrono::milliseconds bound)
{
    if (!settingsKnown_) {
        std::unique_lock<std::mutex> lock(aheadMutex_);
        // The condition is checked before sleeping too, so settings handed over before the wait
        // began are not missed. The queued call cannot help here, as this thread handles no events
        // while it waits.
        const bool came = aheadCame_.wait_for(lock, bound, [this] { return ahead_.has_value(); });
        // takeSettings() locks the same mutex, which is not recursive: holding it here would hang.
        lock.unlock();
        if (came)
            takeSettings();
    }
    // After a timeout this is false, and the queued call still delivers the settings later.
    return settingsKnown_;
}

void Library::tell(QString text)
{
    QMetaObject::invokeMethod(
        this, [this, text = std::move(text)] { emit problemFound(text); }, Qt::QueuedConnection);
}

void Library::write(LibraryWriter::Task task)
{
    // The task's own result decides: true is done, false leads to store.failure(). With a failure
    // set, the change is kept for another try; without one, it is dropped and the queue moves on.
    writer_.post([this, task = std::move(task)](LibraryStore& store) {
        if (task(store)) {
            // Told only to a user who heard of the failure, and once: after fail, save, fail,
            // save, the second pair passes in silence.
            if (failing_ && failTold_ && !savedTold_) {
                savedTold_ = true;
                tell(QCoreApplication::translate("Library", "The catalog's changes are saved in %1 again.")
                         .arg(DisplayText::ofPath(store.file())));
            }
            failing_ = false;
            return true;
        }
        if (const std::optional<LibraryStore::Failure>& failure = store.failure()) {
            // Kept, and tried again: told once a run.
            failing_ = true;
            // Kept in a member because finish() gives the same reason for changes that are lost.
            why_ = failure->busy ? busyText() : DisplayText::of(failure->why);
            if (!failTold_) {
                failTold_ = true;
                tell(QCoreApplication::translate("Library",
                                                 "The catalog's changes cannot be saved in %1 now: %2. They are kept "
                                                 "and saved as soon as that works again.")
                         .arg(DisplayText::ofPath(store.file()), why_));
            }
            return false;
        }
        // The file's own problem: nothing is written this run. A file that
        // could not be made shows at its first write: told once too.
        if (!told_ && store.problem() != LibraryStore::Problem::None) {
            told_ = true;
            tell(problemText(store.problem(), store.file(), store.setAsideAs(), store.detail()));
        }
        return true;
    });
}

QString Library::finish(std::chrono::milliseconds bound)
{
    // The count includes the reading if that is still waiting: with the file held to the end and
    // two changes made, 3 come back and 2 are reported.
    std::size_t lost = writer_.finish(bound);
    // The writer's thread has ended: what it wrote is ours to read.
    if (!opened_ && lost > 0)
        --lost;  // the reading of the file, no change
    if (lost == 0)
        return {};
    return QCoreApplication::translate("Library",
                                       "vadodozav: %1 changes to the catalog's records could not be saved in %2 "
                                       "and are lost: %3.")
        .arg(QString::number(lost), DisplayText::ofPath(writer_.file()), why_);
}

QString Library::problemText(LibraryStore::Problem problem, const std::filesystem::path& file,
                             const std::filesystem::path& setAsideAs, const std::string& detail)
{
    const QString path = DisplayText::ofPath(file);
    const QString aside = DisplayText::ofPath(setAsideAs);
    // The cases that leave this set share the closing message about a file set aside; the others
    // return a text of their own. The reasons are only marked for translation here and looked up
    // at the end.
    const char* why = nullptr;
    switch (problem) {
    case LibraryStore::Problem::None:
        return {};
    case LibraryStore::Problem::ReadOnly:
        return QCoreApplication::translate("Library",
                                           "The catalog's records in %1 can be read but not written. Favourites "
                                           "and plays of this run are kept until it ends.")
            .arg(path);
    case LibraryStore::Problem::Busy:
        return QCoreApplication::translate("Library", "Your favourites and play history will show when %1 is free.")
            .arg(path);
    case LibraryStore::Problem::Unusable:
        return QCoreApplication::translate("Library",
                                           "The catalog's records in %1 cannot be kept: %2. Favourites and plays "
                                           "of this run are kept until it ends.")
            .arg(path, DisplayText::of(detail));
    case LibraryStore::Problem::NotADatabase:
        why = QT_TRANSLATE_NOOP("Library", "it is not a database");
        break;
    case LibraryStore::Problem::Damaged:
        why = QT_TRANSLATE_NOOP("Library", "it is damaged");
        break;
    case LibraryStore::Problem::OtherSchema:
        why = QT_TRANSLATE_NOOP("Library", "it is another program's database");
        break;
    case LibraryStore::Problem::Newer:
        why = QT_TRANSLATE_NOOP("Library", "a newer version of the catalog wrote it");
        break;
    }
    return QCoreApplication::translate("Library",
                                       "The catalog's records in %1 could not be used (%2). The file was kept as "
                                       "%3 and the catalog starts a new one.")
        .arg(path, QCoreApplication::translate("Library", why), aside);
}

std::string Library::setting(const std::string& name) const
{
    // What was set this run, or loaded, goes before the copy read ahead. An unknown name gives an
    // empty string, just as a setting stored empty does.
    if (const auto found = settings_.find(name); found != settings_.end())
        return found->second;
    const auto ahead = settingsAhead_.find(name);
    return ahead == settingsAhead_.end() ? std::string() : ahead->second;
}

void Library::setSetting(const std::string& name, const std::string& value)
{
    // Compared with settings_ alone, so before the file is in, the first set of a name is written
    // even if the stored value is the same.
    const auto [it, added] = settings_.try_emplace(name, value);
    if (!added) {
        if (it->second == value)
            return;
        it->second = value;
    }
    write([name, value](LibraryStore& store) { return store.setSetting(name, value); });
}

void Library::change(const std::string& key, const std::function<void(PlayHistory&)>& memory, LibraryWriter::Task disk)
{
    // The reading was posted earlier, so the contents it brings lack this change. Running `memory`
    // on them at loading therefore applies it once, not twice.
    write(std::move(disk));
    if (!loaded_) {
        // Shown once the file is in.
        early_.push_back(memory);
        return;
    }
    memory(history_);
    // An empty key stands for all games, as forgetAll() passes it.
    if (key.empty())
        emit changed();
    else
        emit recordChanged(key);
}

void Library::setFavourite(std::string_view game, bool favourite)
{
    // The task runs later on another thread, when the view `game` may point to nothing, so the key
    // is captured as a string of its own.
    std::string key = LibraryStore::key(game);
    change(
        key, [key, favourite](PlayHistory& history) { history.setFavourite(key, favourite); },
        [key, favourite](LibraryStore& store) { return store.setFavourite(key, favourite); });
}

bool Library::recordPlay(std::string_view game, std::chrono::system_clock::time_point startedAt,
                         std::chrono::seconds runTime)
{
    PlaySession session;
    session.started = std::chrono::duration_cast<std::chrono::seconds>(startedAt.time_since_epoch()).count();
    session.seconds = runTime.count();
    // Worked out from the run time, not read from the clock: a start at 1000 and 90 seconds give
    // 1090, even if the clock was set meanwhile.
    session.ended = session.started + session.seconds;
    return recordSession(game, std::move(session));
}

bool Library::recordSession(std::string_view game, PlaySession session)
{
    // Replaces whatever key the caller's session carried.
    session.key = LibraryStore::key(game);
    const bool counts = PlayHistory::counts(session.seconds);
    std::string key = session.key;
    const std::int64_t started = session.started;
    const std::int64_t seconds = session.seconds;
    LibraryWriter::Task disk = [session](LibraryStore& store) { return store.addSession(session); };
    if (!counts) {
        // A session, but no play: the totals stay.
        write(std::move(disk));
        return false;
    }
    change(
        key, [key, started, seconds](PlayHistory& history) { history.addPlay(key, started, seconds); },
        std::move(disk));
    return true;
}

void Library::readSessions(std::string_view game, std::function<void(std::optional<std::vector<PlaySession>>)> answer)
{
    // Behind every change posted before it, so what it shows is what was kept.
    writer_.post([this, key = LibraryStore::key(game), answer = std::move(answer)](LibraryStore& store) {
        std::optional<std::vector<PlaySession>> sessions = store.sessions(key);
        QMetaObject::invokeMethod(
            this, [answer, sessions = std::move(sessions)]() mutable { answer(std::move(sessions)); },
            Qt::QueuedConnection);
        // True even when the sessions could not be read: the answer has gone out, empty, and the
        // reading is not tried again.
        return true;
    });
}

void Library::deleteSessions(std::string_view game, std::vector<std::int64_t> ids)
{
    std::string key = LibraryStore::key(game);
    write([this, key, ids = std::move(ids)](LibraryStore& store) {
        // Unlike in change(), memory follows the disk here, as the new totals are known only once
        // the store has deleted the sessions.
        if (!store.deleteSessions(key, ids))
            return false;
        // The totals as the store worked them out, back in memory.
        const GameRecord plays = store.record(key).value_or(GameRecord{});
        QMetaObject::invokeMethod(
            this,
            [this, key, plays] {
                history_.setPlays(key, plays);
                emit recordChanged(key);
            },
            Qt::QueuedConnection);
        return true;
    });
}

void Library::forget(std::string_view game)
{
    std::string key = LibraryStore::key(game);
    change(
        key, [key](PlayHistory& history) { history.forget(key); },
        [key](LibraryStore& store) { return store.forget(key); });
}

void Library::forgetAll(bool favouritesToo)
{
    change(
        {}, [favouritesToo](PlayHistory& history) { history.forgetAll(favouritesToo); },
        [favouritesToo](LibraryStore& store) { return store.forgetAll(favouritesToo); });
}

const OwnSwitches& Library::ownSwitches(std::string_view game) const
{
    // Static, so the reference returned for a game without switches stays valid after the call.
    static const OwnSwitches none;
    const auto found = ownSwitches_.find(LibraryStore::key(game));
    return found == ownSwitches_.end() ? none : found->second;
}

void Library::setOwnSwitches(std::string_view game, OwnSwitches own)
{
    std::string key = LibraryStore::key(game);
    // Made before `own` is moved into the map below.
    std::map<std::string, std::string> stored = own.stored();
    // An empty entry stays too until the file is in, so the stored one does not come back.
    if (own.empty() && loaded_)
        ownSwitches_.erase(key);
    else
        ownSwitches_[key] = std::move(own);
    write([key, stored = std::move(stored)](LibraryStore& store) { return store.setGameOptions(key, stored); });
    // Before loading no signal is needed, since changed() follows when the file is in.
    if (loaded_)
        emit recordChanged(key);
}

}  // namespace vdz
