#pragma once

#include <QEvent>
#include <QObject>

#include <filesystem>
#include <memory>

#include "catalog/collection/folder_changes.h"

namespace vdz {

class DirectoryWatcher;

// Follows a watched folder on a worker thread of its own, as a file dialog's
// model has its file facts gathered: the worker waits for the system's
// notifications, looks at what changed (the file system calls, which may
// block) and queues the changes; the window's thread takes what is queued
// whole, one batch an event. A worker held by a file system that does not
// answer is left behind when the gatherer stops; it ends whenever the call
// returns, and tells nobody.
class ChangeGatherer : public QObject {
    Q_OBJECT

public:
    // `directory`: the folder as spelt on disk, which the watcher watches.
    ChangeGatherer(std::unique_ptr<DirectoryWatcher> watcher, const std::filesystem::path& directory, QObject* parent);
    ~ChangeGatherer() override;

    // The system gives notifications (while stopped too).
    bool following() const { return following_; }
    // No more batches, not even those queued.
    void stop();

signals:
    // A batch of changes, in the order they came. After one that asks for a
    // fresh listing no more come.
    void arrived(const FolderChanges& changes);

protected:
    void customEvent(QEvent* event) override;

private:
    struct Shared;
    static QEvent::Type arrivedEvent();

    std::shared_ptr<Shared> shared_;
    bool following_ = false;
};

}  // namespace vdz
