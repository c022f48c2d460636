#pragma once

#include <QObject>

#include <filesystem>
#include <memory>

#include "catalog/collection/game_info_file.h"
#include "platform/qt/background.h"

namespace vdz {

// The game information file of the listed folder, read and then followed on
// a worker of its own, as the folder's listing and changes are: the worker
// looks at the file twice a second and reads it again when it was written or
// replaced, so the window's thread never waits on the game folder for it.
class GameInformation : public QObject {
    Q_OBJECT

public:
    explicit GameInformation(QObject* parent);
    ~GameInformation() override;

    // Follows the file in that folder, as it is spelt on disk; an empty path
    // follows none. The same folder again changes nothing.
    void follow(const std::filesystem::path& folder);
    // Reads the file again at once (after a save of ours).
    void reread();
    const std::filesystem::path& folder() const { return folder_; }

    // The file as last read; empty when there is none.
    std::shared_ptr<const GameInfoFile> file() const { return file_; }
    // Why the file could not be read (an errno value); 0 when it was, or is not there.
    int readError() const { return readError_; }

signals:
    // A new reading of the file is in (also when it went).
    void changed();

private:
    struct Reading;
    void start();
    void take();

    std::filesystem::path folder_;
    std::shared_ptr<const GameInfoFile> file_;
    int readError_ = 0;
    std::shared_ptr<Reading> reading_;
    Background work_;
};

}  // namespace vdz
