#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string>

namespace vdz {

class ChildWatch;
struct ChildEnd;
struct EmulatorPlace;

// Makes the catalog's own Wine prefix ahead of the first Play (wineboot), in
// the background, once: when the game folder's emulator is a Windows program,
// WINEPREFIX is not set and the prefix is not made yet. It can be cancelled;
// a cancelled or failed preparation leaves no half-made prefix behind.
class WinePreparation : public QObject {
    Q_OBJECT

public:
    using Tell = std::function<void(const QString&)>;
    WinePreparation(Tell tell, QObject* parent = nullptr);
    ~WinePreparation() override;

    // Looks (off this thread) whether the emulator at `place` needs it, and
    // starts preparing if so.
    void begin(const EmulatorPlace& place);
    void cancel();
    bool busy() const { return watch_ != nullptr || cleaning_; }

    // The stage shown while it prepares.
    static QString stageText() { return tr("Preparing Wine for the emulator, once only..."); }
    // The server of the catalog's own prefix, and with it every Wine process
    // there, ends: `wine` is the Wine whose server it is. Waits for it.
    static void endServer(const std::string& wine);

signals:
    void busyChanged(bool busy);
    // The preparation is over: `ready` when the prefix is made.
    void finished(bool ready);

private:
    void start(const std::string& wine);
    void ended(const ChildEnd& end);
    void removeHalfMade();

    Tell tell_;
    std::string prefix_;
    std::string logPath_;
    std::string wine_;
    ChildWatch* watch_ = nullptr;
    bool looking_ = false;
    bool cancelled_ = false;
    bool cleaning_ = false;
};

}  // namespace vdz
