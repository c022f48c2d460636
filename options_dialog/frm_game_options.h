#pragma once

#include <QDialog>

#include <functional>
#include <map>
#include <string>

#include "options/options_record.h"
#include "options/own_switches.h"
#include "platform/qt/services.h"

class QLineEdit;
class QPushButton;

namespace vdz {

class SwitchControls;

// Game Options: the switch controls of the Options dialog for one game. Each
// shows the global value until the user changes it; then it is the game's
// own, marked, with "Use Global" beside it to give it back.
//
//   global record + the game's own values -> the controls
//   every change -> the game's own values -> Command Line
//   OK -> own() for the caller to keep; Cancel drops everything
//
// It writes nothing: neither the options file nor the library.
class frmGameOptions : public QDialog {
    Q_OBJECT

public:
    // The program and arguments Play would use with that switch string.
    using CommandLine = std::function<QString(const std::string& switches)>;

    frmGameOptions(const Services& services, const QString& game, const OptionsRecord& global,
                   std::string globalSwitches, OwnSwitches own, CommandLine commandLine, QWidget* parent = nullptr);
    ~frmGameOptions() override;

    // The game's own values as the dialog holds them (after OK, to be kept).
    const OwnSwitches& own() const { return own_; }

private:
    void createControls();
    void changed(OwnSwitches::Field field);
    void useGlobal(OwnSwitches::Field field);
    void useGlobalForAll();
    // Marks, the Use Global buttons and the Command Line after a change.
    void refresh();
    void cmdOKClick();
    void tell(const QString& text);

    Services services_;
    OptionsRecord global_;
    std::string globalSwitches_;
    OwnSwitches own_;
    CommandLine commandLine_;
    bool filling_ = false;  // controls set by the program, not the user

    SwitchControls* controls_ = nullptr;
    std::map<OwnSwitches::Field, QPushButton*> useGlobal_;
    QPushButton* cmdUseGlobalAll_ = nullptr;
    QLineEdit* txtCommandLine_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

}  // namespace vdz
