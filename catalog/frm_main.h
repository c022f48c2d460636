#pragma once

#include <QMainWindow>

#include <cstdint>
#include <string>

#include "platform/services.h"

class QLabel;
class QPushButton;
class QAction;

namespace vdz {

class GameListView;

// The catalog window: the list of games, the preview, Play, Options, About, Exit.
class frmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit frmMain(const Services& services, QWidget* parent = nullptr);
    ~frmMain() override;

    // Window load: the options-file test (first start leads through the Options
    // dialog), GetPath, GetOptions, the game list. Call once before show().
    void Load();

    // Re-read the stored path (sets the game directory) and the switch string.
    // Always called in this order.
    void GetPath();
    void GetOptions();

    // The two values kept for the run.
    const std::string& gameDirectory() const { return gameDirectory_; }
    const std::string& switchString() const { return switchString_; }

    const Services& services() const { return services_; }

signals:
    // Exit was chosen (button, menu, Escape or the close box): end the program.
    void exitRequested();

private:
    Services services_;
    std::string gameDirectory_;
    std::string switchString_;
    std::int64_t pathEnd_ = 0;  // where GetPath left off in the options file
    std::string storedPath_;
};

}  // namespace vdz
