#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "options/options_record.h"
#include "options/own_switches.h"
#include "options/switch_settings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace vdz {

class RegSpeedBox;
class SelectAllLineEdit;
class StoredStateCheckBox;

// The emulator's switch controls as both the Options dialog and Game Options
// show them: placed at the design's spots, with their lists, the VSync and
// Joystick texts, the accessible names and the RegSpeed rules. `lowerShift`
// (twips) lifts the rows below the Game Path's, for a dialog without it.
class SwitchControls : public QObject {
    Q_OBJECT

public:
    // `tell` shows a message over the dialog.
    SwitchControls(QWidget& dialog, int lowerShift, std::function<void(const QString&)> tell);

    // The check boxes with their texts, then (after what a dialog puts
    // between them) the boxes and lists below; each once, in this order.
    void createUpper();
    void createLower();

    void FillcboFrames();
    void FillcboSampleRate();
    void FillcboSoundCard();
    void FillcboInt();

    // The record's settings into the controls; false when a list position is
    // not one its list holds (the controls before it are filled).
    bool show(const OptionsRecord& record);
    // One field's value, as OwnSwitches holds it; false when it does not fit.
    bool showValue(OwnSwitches::Field field, const std::string& value);
    // The controls' values as the switch string needs them.
    SwitchSettings settings() const;
    std::string valueOf(OwnSwitches::Field field) const;
    // The control showing a field, its caption, and what a screen reader calls it.
    QWidget* control(OwnSwitches::Field field) const;
    static QString nameOf(OwnSwitches::Field field);

    // The values a save needs, checked in the order the dialog asks for them.
    struct Checked {
        std::int16_t rx = 0;
        std::int16_t ry = 0;
        std::int32_t regSpeed = 0;
    };
    // Nothing when a value does not fit: then it was told and its box has the focus.
    std::optional<Checked> check();

    // The RegSpeed rule of a focus leaving it; the dialog calls it too where
    // a message box kept the focus event from coming.
    void txtRegSpeedLostFocus();
    // Moves the focus to a text box, selecting its text as any focus move does.
    void focusBox(SelectAllLineEdit* box);

    StoredStateCheckBox* chkNordtsc = nullptr;
    StoredStateCheckBox* chkVsync = nullptr;
    QLineEdit* txtVSync = nullptr;
    StoredStateCheckBox* chkJoy = nullptr;
    QLineEdit* txtJoystic = nullptr;
    SelectAllLineEdit* txtRx = nullptr;
    SelectAllLineEdit* txtRy = nullptr;
    RegSpeedBox* txtRegSpeed = nullptr;
    QComboBox* cboSampleRate = nullptr;
    QComboBox* cboSoundCard = nullptr;
    QComboBox* cboFrames = nullptr;
    QComboBox* cboInt = nullptr;

    // The label in front of a box: every control's caption, laid out as the design has it.
    QLabel* label(const char* name, const QString& text, int left, int top, int width, int height);

private:
    void chkVsyncClick();
    void chkJoyClick();
    void txtRegSpeedWithheld();

    QWidget& dialog_;
    int lowerShift_ = 0;
    std::function<void(const QString&)> tell_;
};

}  // namespace vdz
