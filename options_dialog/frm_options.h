#pragma once

#include <QDialog>

#include <memory>
#include <optional>

#include "options/options_file.h"
#include "options/options_load.h"
#include "platform/qt/services.h"

class QComboBox;
class QLabel;
class QPushButton;
class QLineEdit;

namespace vdz {

class RegSpeedBox;
class SelectAllLineEdit;
class StoredStateCheckBox;
class SwitchControls;

// The Options dialog: the emulator's path and settings.
//
//   OptionsLoad (read off the window's thread) -> FillOptions (or FillDefault) -> the controls
//   Browse -> FileOpenDialog -> txtPath
//   OK -> CheckPath (off this thread, bounded) -> pathChecked -> SaveOptions (off this thread) -> options file
//   any way out -> the file closed -> closed() -> the catalog reads it again
//
// Created anew each time it is shown, with the options file already read; its
// constructor is the window load (lists, then the stored options or the
// defaults), and it holds the load's open file until it closes. The messages
// of its load sit over its parent.
class frmOptions : public QDialog {
    Q_OBJECT

public:
    frmOptions(const Services& services, OptionsLoad load, QWidget* parent = nullptr);
    ~frmOptions() override;

    void FillcboFrames();
    void FillcboSampleRate();
    void FillcboSoundCard();
    void FillcboInt();
    void FillDefault();
    void FillOptions();
    void SaveOptions();
    void CheckPath();

signals:
    // The dialog closed, by whichever way out, and the options file with it.
    void closed();

public slots:
    // Every way out (OK after saving, Cancel, Escape, the close box) ends here.
    void done(int result) override;

private slots:
    void cmdOKClick();
    void Browse();

private:
    void createControls();
    // CheckPath's answer: nothing when the file system did not answer in time.
    void pathChecked(std::optional<bool> passed);
    QWidget* messageParent();
    void tell(const QString& text);
    // Moves the focus to a text box, selecting its text as any focus move does.
    void focusBox(SelectAllLineEdit* box);
    // The path box's bytes: the stored ones while the text is as loaded, so a
    // path that is no valid UTF-8 survives a save unedited.
    std::string pathBytes() const;

    Services services_;
    OptionsLoad load_;
    // The load's file, shared with a save under way, which writes it off this thread.
    std::shared_ptr<OptionsFile> file_;

    // Load and save outcomes that the no-argument procedures leave behind.
    bool pathAccepted_ = false;
    bool loadFailed_ = false;
    bool saved_ = false;
    bool unloaded_ = false;
    bool checking_ = false;           // the path check waits for its file system; the dialog stays till it answers
    std::optional<int> closeWanted_;  // a way out taken while the path check ran
    bool saving_ = false;             // the save waits for its file system; the dialog stays till it answers
    std::string loadedPath_;
    QString loadedPathText_;

    SwitchControls* controls_ = nullptr;  // the switch controls, shared with Game Options
    QLabel* imgLogo_ = nullptr;
    StoredStateCheckBox* chkNordtsc_ = nullptr;
    StoredStateCheckBox* chkVsync_ = nullptr;
    StoredStateCheckBox* chkJoy_ = nullptr;
    SelectAllLineEdit* txtPath_ = nullptr;
    SelectAllLineEdit* txtRx_ = nullptr;
    SelectAllLineEdit* txtRy_ = nullptr;
    RegSpeedBox* txtRegSpeed_ = nullptr;
    QComboBox* cboSampleRate_ = nullptr;
    QComboBox* cboSoundCard_ = nullptr;
    QComboBox* cboFrames_ = nullptr;
    QComboBox* cboInt_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

}  // namespace vdz
