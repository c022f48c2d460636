#pragma once

#include <QObject>

#include <filesystem>
#include <memory>

#include "catalog/collection/folder_changes.h"
#include "platform/qt/background.h"

namespace vdz {

class DirectoryWatcher;

// Follows a watched folder on a worker (Background), as a file dialog's
// model has its file facts gathered: the worker waits for the system's
// notifications, looks at what changed (the file system calls, which may
// block) and queues the changes; the window's thread takes what is queued
// whole, a batch at each hand-back. More than the system itself would queue
// become a fresh listing instead.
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

private:
    struct Queue;
    void take();

    std::shared_ptr<Queue> queue_;
    Background work_;
    bool following_ = false;
};

}  // namespace vdz
