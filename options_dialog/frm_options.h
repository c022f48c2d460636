#pragma once

#include <QDialog>

#include "options/options_file.h"
#include "platform/services.h"

namespace vdz {

class frmMain;

// The Options dialog: the emulator's path and settings. Created anew each time
// it is shown; its constructor is the window load (lists, then the stored
// options or the defaults), and it holds the options file open until it goes.
// Whichever way it closes, it makes the catalog window run GetPath and GetOptions.
class frmOptions : public QDialog {
    Q_OBJECT

public:
    frmOptions(frmMain& catalog, const Services& services);
    ~frmOptions() override;

    void FillcboFrames();
    void FillcboSampleRate();
    void FillcboSoundCard();
    void FillcboInt();
    void FillDefault();
    void FillOptions();
    void SaveOptions();
    void CheckPath();

private:
    frmMain& catalog_;
    Services services_;
    OptionsFile file_;
};

}  // namespace vdz
