/*
 * Creates the switch widgets as children of a dialog and moves values between them and the stored
 * options. Both create methods must run first, then the Fillcbo methods, because a list position
 * is accepted only if the list already holds it. After that, show() or showValue() puts values in,
 * settings() and valueOf() read them back as they stand, and check() turns the three text boxes
 * into numbers or sends the user to the first one that fails. control() ties a field to its
 * widget, so showValue() can choose its way by widget type. Messages go out through the callback
 * given to the constructor.
 */
#include "options_dialog/switch_controls.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include <charconv>
#include <cmath>

#include "options/options_format.h"
#include "options_dialog/reg_speed_box.h"
#include "options_dialog/select_all_line_edit.h"
#include "options_dialog/stored_state_check_box.h"
#include "platform/qt/display_text.h"
#include "platform/qt/twips.h"

namespace vdz {

namespace {

// The controls' texts are the Options dialog's, wherever they are shown.
constexpr const char* kContext = "vdz::frmOptions";
// Translates at the moment of the call, so the text follows the translator installed then. A
// source string is found only if it was marked with the same context as kContext, which is why
// each literal is wrapped in QT_TRANSLATE_NOOP with that context spelled out.
QString text(const char* source)
{
    return QCoreApplication::translate(kContext, source);
}

// These four stay untranslated source texts; they pass through text() each time one is shown.
constexpr const char* kVsyncOn = QT_TRANSLATE_NOOP("vdz::frmOptions", "Screen Synchronization Enabled");
constexpr const char* kVsyncOff = QT_TRANSLATE_NOOP("vdz::frmOptions", "Screen Synchronization Disabled");
constexpr const char* kJoyOn = QT_TRANSLATE_NOOP("vdz::frmOptions", "Joystic Enabled");
constexpr const char* kJoyOff = QT_TRANSLATE_NOOP("vdz::frmOptions", "Joystic Disabled");

// A resolution text read as a number (the point is the decimal separator
// whatever the user's locale), rounded half to even, within 16 bits.
std::optional<std::int16_t> resolutionOf(const QString& text)
{
    QLocale c = QLocale::c();
    // Without this option a text such as "1,024" would be read as 1024; with it the conversion
    // fails and the text is refused.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text.trimmed(), &ok);
    // The conversion can also yield infinity or NaN. NaN would slip through the range test below,
    // since both comparisons are false for it, and reach the cast.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(value);
    // The range is tested after rounding, so 32767.4 passes as 32767 while 32767.5 becomes 32768
    // and is refused. The cast below needs this, as converting a double outside the target's range
    // is undefined.
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

// Selects a stored list position; one the list does not hold is a load fault.
bool selectPosition(QComboBox* list, int position)
{
    // -1 is let through: it is Qt's index for no selection, and what currentIndex() gives back in
    // settings(). An empty list therefore accepts -1 alone.
    if (position < -1 || position >= list->count())
        return false;
    list->setCurrentIndex(position);
    return true;
}

// Reads a decimal integer that must fill the whole string. Empty text, leading spaces, a plus sign
// and numbers too large for an int all give nothing.
std::optional<int> numberOf(const std::string& value)
{
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The end must be reached as well: for "2x" the conversion succeeds with 2 but stops at the x,
    // so the value is refused.
    if (error != std::errc() || end != value.data() + value.size())
        return std::nullopt;
    return number;
}

void place(QWidget* widget, const char* name, const QRect& rect)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(rect);
}

}  // namespace

// The dialog becomes the QObject parent and so deletes this object; the reference to it stays
// valid for as long as that parenthood lasts.
SwitchControls::SwitchControls(QWidget& dialog, int lowerShift, std::function<void(const QString&)> tell)
    : QObject(&dialog), dialog_(dialog), lowerShift_(lowerShift), tell_(std::move(tell))
{
    setObjectName(QStringLiteral("switchControls"));
}

// The dialog owns the label, so callers may drop the returned pointer. Position and size are in
// twips, and a caption too wide for the box wraps.
QLabel* SwitchControls::label(const char* name, const QString& caption, int left, int top, int width, int height)
{
    auto* lbl = new QLabel(caption, &dialog_);
    lbl->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lbl->setWordWrap(true);
    place(lbl, name, Twips::rect(left, top, width, height));
    return lbl;
}

// Qt's default tab order follows the order of creation, so moving these blocks also changes how
// Tab walks through the dialog.
void SwitchControls::createUpper()
{
    // A status box only mirrors its check box: it is read-only, disabled and skipped by the focus.
    auto status = [this](const char* name, const QString& caption, int l, int t, int w, int h) {
        auto* box = new QLineEdit(caption, &dialog_);
        box->setReadOnly(true);
        box->setEnabled(false);
        box->setFocusPolicy(Qt::NoFocus);
        place(box, name, Twips::rect(l, t, w, h));
        return box;
    };
    chkNordtsc = new StoredStateCheckBox(text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Nordtsc")), &dialog_);
    place(chkNordtsc, "chkNordtsc", Twips::rect(120, 360, 975, 285));
    chkVsync = new StoredStateCheckBox(text(QT_TRANSLATE_NOOP("vdz::frmOptions", "VSync")), &dialog_);
    place(chkVsync, "chkVsync", Twips::rect(120, 720, 840, 285));
    txtVSync = status("txtVSync", text(kVsyncOff), 1200, 720, 2655, 285);
    chkJoy = new StoredStateCheckBox(text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Joystic:")), &dialog_);
    place(chkJoy, "chkJoy", Twips::rect(120, 1080, 975, 285));
    txtJoystic = status("txtJoystic", text(kJoyOff), 1200, 1080, 2655, 285);

    txtVSync->setAccessibleName(text(QT_TRANSLATE_NOOP("vdz::frmOptions", "VSync state")));
    txtJoystic->setAccessibleName(text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Joystick state")));
    // stateChanged also comes when the program changes the state, so show() and showValue()
    // refresh the status texts without further calls. It does not come when the state stays the
    // same, which is why both status boxes are created with their "Disabled" text.
    connect(chkVsync, &QCheckBox::stateChanged, this, &SwitchControls::chkVsyncClick);
    connect(chkJoy, &QCheckBox::stateChanged, this, &SwitchControls::chkJoyClick);
}

void SwitchControls::createLower()
{
    // Subtracted from each top below, so the rows move up together. With a shift of 600, txtRx
    // goes from 1920 to 1320.
    const int up = lowerShift_;
    auto list = [this](const char* name, int l, int t, int w, int h) {
        auto* combo = new QComboBox(&dialog_);
        place(combo, name, Twips::rect(l, t, w, h));
        return combo;
    };
    label("lblRx", text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Horizontal Resolution")), 120, 1800 - up, 975, 405);
    txtRx = new SelectAllLineEdit(&dialog_);
    place(txtRx, "txtRx", Twips::rect(1200, 1920 - up, 2655, 285));
    label("lblRy", text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Vertical Resolution")), 120, 2280 - up, 975, 375);
    txtRy = new SelectAllLineEdit(&dialog_);
    place(txtRy, "txtRy", Twips::rect(1200, 2400 - up, 2655, 285));
    label("lblRegSpeed", text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Reg Speed ")), 120, 2760 - up, 975, 255);
    txtRegSpeed = new RegSpeedBox(&dialog_);
    place(txtRegSpeed, "txtRegSpeed", Twips::rect(1200, 2760 - up, 2655, 285));
    label("lblSamplingRate", text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Sampling Rate of Sound")), 120, 3120 - up, 975,
          675);
    cboSampleRate = list("cboSampleRate", 1200, 3360 - up, 2655, 315);
    cboSoundCard = list("cboSoundCard", 1200, 3720 - up, 2655, 315);
    label("lblSoundCard", text(QT_TRANSLATE_NOOP("vdz::frmOptions", "SoundCard ")), 120, 3840 - up, 975, 255);
    cboFrames = list("cboFrames", 1200, 4080 - up, 2655, 315);
    label("lblFrame", text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Skip Frames")), 120, 4200 - up, 975, 255);
    cboInt = list("cboInt", 1200, 4440 - up, 2655, 315);
    label("lblInt", text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Int")), 120, 4560 - up, 975, 255);

    // Must come after all the lower controls exist, since control() returns null for one not yet
    // created. The three check boxes are left out because they carry a caption of their own.
    for (const OwnSwitches::Field field : OwnSwitches::kFields) {
        using F = OwnSwitches::Field;
        if (field != F::Nordtsc && field != F::Vsync && field != F::Joy)
            control(field)->setAccessibleName(nameOf(field));
    }
    connect(txtRegSpeed, &RegSpeedBox::nonDigitWithheld, this, &SwitchControls::txtRegSpeedWithheld);
    connect(txtRegSpeed, &RegSpeedBox::focusLeft, this, &SwitchControls::txtRegSpeedLostFocus);
}

QString SwitchControls::nameOf(OwnSwitches::Field field)
{
    using F = OwnSwitches::Field;
    switch (field) {
    case F::Nordtsc:
        return text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Nordtsc"));
    case F::Vsync:
        return text(QT_TRANSLATE_NOOP("vdz::frmOptions", "VSync"));
    case F::Joy:
        return text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Joystic"));
    case F::Rx:
        return text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Horizontal Resolution"));
    case F::Ry:
        return text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Vertical Resolution"));
    case F::RegSpeed:
        return text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Reg Speed"));
    case F::SampleRate:
        return text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Sampling Rate of Sound"));
    case F::SoundCard:
        return text(QT_TRANSLATE_NOOP("vdz::frmOptions", "SoundCard"));
    case F::Frames:
        return text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Skip Frames"));
    case F::Int:
        return text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Int"));
    }
    // Reached only by a value outside the enumerators; each case above returns.
    return {};
}

// Gives null for a field whose create method has not run yet.
QWidget* SwitchControls::control(OwnSwitches::Field field) const
{
    using F = OwnSwitches::Field;
    switch (field) {
    case F::Nordtsc:
        return chkNordtsc;
    case F::Vsync:
        return chkVsync;
    case F::Joy:
        return chkJoy;
    case F::Rx:
        return txtRx;
    case F::Ry:
        return txtRy;
    case F::RegSpeed:
        return txtRegSpeed;
    case F::SampleRate:
        return cboSampleRate;
    case F::SoundCard:
        return cboSoundCard;
    case F::Frames:
        return cboFrames;
    case F::Int:
        return cboInt;
    }
    return nullptr;
}

// The entry at position p reads p + 1, so position 0 shows "1".
void SwitchControls::FillcboFrames()
{
    for (int frames = 1; frames <= OptionsFormat::kFramesEntries; ++frames)
        cboFrames->addItem(QString::number(frames));
}

// Options store the position and not the rate: 0 is 11025 and 2 is 44100. Reordering the entries
// would change what stored options mean.
void SwitchControls::FillcboSampleRate()
{
    cboSampleRate->addItems({QStringLiteral("11025"), QStringLiteral("22050"), QStringLiteral("44100")});
}

// The position is what gets stored here too, so the order must stay as it is; the texts may be
// translated freely.
void SwitchControls::FillcboSoundCard()
{
    cboSoundCard->addItems({
        text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Silence")),
        text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Sound Blaster")),
        text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Sound Blaster AWE")),
        text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Pro Audio Spectrum")),
        text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Ultrasound Nax (CS4231 Codec)")),
        text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Ultrasound")),
        text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Windows Sound System")),
        text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Ensoniq Sound Scape")),
    });
}

void SwitchControls::FillcboInt()
{
    for (int i = 1; i <= OptionsFormat::kIntEntries; ++i)
        cboInt->addItem(QString::number(i));
}

// The lists must be filled beforehand, otherwise each position from 0 up is refused.
bool SwitchControls::show(const OptionsRecord& record)
{
    const std::pair<StoredStateCheckBox*, int> checks[] = {
        {chkNordtsc, record.Nordtsc}, {chkVsync, record.Vsync}, {chkJoy, record.Joy}};
    for (const auto& [box, state] : checks)
        box->setState(state);
    txtRx->setText(QString::number(record.Rx));
    txtRy->setText(QString::number(record.Ry));
    txtRegSpeed->setText(QString::number(record.RegSpeed));
    // The && chain stops at the first list that refuses its position; that list and those after it
    // keep their earlier selection. The check boxes and text boxes have been set by then.
    return selectPosition(cboSampleRate, record.SampleRate) && selectPosition(cboSoundCard, record.SoundCard)
        && selectPosition(cboFrames, record.Frames) && selectPosition(cboInt, record.Int);
}

bool SwitchControls::showValue(OwnSwitches::Field field, const std::string& value)
{
    QWidget* widget = control(field);
    if (auto* box = qobject_cast<StoredStateCheckBox*>(widget)) {
        const std::optional<int> state = numberOf(value);
        // Tested here because setState() would quietly show any other number as unchecked instead
        // of reporting it.
        if (!state || *state < 0 || *state > 2)
            return false;
        box->setState(*state);
        return true;
    }
    if (auto* list = qobject_cast<QComboBox*>(widget)) {
        const std::optional<int> position = numberOf(value);
        return position && selectPosition(list, *position);
    }
    // What is left are the text fields, so the cast holds. Any text is accepted here; check()
    // judges it later.
    static_cast<QLineEdit*>(widget)->setText(DisplayText::of(value));
    return true;
}

// Collects all the settings to pick out one, so every control must exist, not just the one asked
// for.
std::string SwitchControls::valueOf(OwnSwitches::Field field) const
{
    return OwnSwitches::valueIn(settings(), field);
}

// Texts are passed on as typed, without the checks of check(), and a list with no selection gives
// -1.
SwitchSettings SwitchControls::settings() const
{
    return {
        .nordtsc = chkNordtsc->state(),
        .vsync = chkVsync->state(),
        .joy = chkJoy->state(),
        .rx = DisplayText::bytesOf(txtRx->text()),
        .ry = DisplayText::bytesOf(txtRy->text()),
        .regSpeed = DisplayText::bytesOf(txtRegSpeed->text()),
        .sampleRate = cboSampleRate->currentIndex(),
        .soundCard = cboSoundCard->currentIndex(),
        .frames = cboFrames->currentIndex(),
        .intPosition = cboInt->currentIndex(),
    };
}

// Stops at the first value that does not fit, so the user gets one message from here at a time.
std::optional<SwitchControls::Checked> SwitchControls::check()
{
    const std::optional<std::int16_t> rx = resolutionOf(txtRx->text());
    if (!rx) {
        tell_(
            text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Horizontal Resolution must be a number from -32768 to 32767")));
        // Comes after the message, so that the box has the focus once the message is gone.
        focusBox(txtRx);
        return std::nullopt;
    }
    const std::optional<std::int16_t> ry = resolutionOf(txtRy->text());
    if (!ry) {
        tell_(text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Vertical Resolution must be a number from -32768 to 32767")));
        focusBox(txtRy);
        return std::nullopt;
    }
    const std::optional<std::int32_t> regSpeed = RegSpeedBox::valueOf(txtRegSpeed->text());
    if (!regSpeed) {
        tell_(text(QT_TRANSLATE_NOOP("vdz::frmOptions", "RegSpeed Value is between 500 and 2147483647")));
        focusBox(txtRegSpeed);
        return std::nullopt;
    }
    return Checked{*rx, *ry, *regSpeed};
}

void SwitchControls::chkVsyncClick()
{
    // Only state 1 counts as enabled; a greyed box, state 2, shows the same text as an unchecked
    // one.
    txtVSync->setText(text(chkVsync->state() == 1 ? kVsyncOn : kVsyncOff));
}

void SwitchControls::chkJoyClick()
{
    txtJoystic->setText(text(chkJoy->state() == 1 ? kJoyOn : kJoyOff));
}

void SwitchControls::txtRegSpeedWithheld()
{
    tell_(text(QT_TRANSLATE_NOOP("vdz::frmOptions", "Please enter only numbers")));
}

void SwitchControls::txtRegSpeedLostFocus()
{
    const QString typed = txtRegSpeed->text();
    // An empty box passes in silence, so the user can leave it without being held up.
    if (typed.isEmpty() || RegSpeedBox::valueOf(typed))
        return;
    tell_(text(QT_TRANSLATE_NOOP("vdz::frmOptions", "RegSpeed Value is between 500 and 2147483647")));
    // Clearing also makes a repeated call harmless: if both focusBox() and a focus event run this
    // rule, the second finds an empty box and says nothing.
    txtRegSpeed->clear();
}

void SwitchControls::focusBox(SelectAllLineEdit* box)
{
    // Right after a message box the dialog may not be active yet, and then the
    // move sends no focus-out: the RegSpeed rule must run all the same.
    if (dialog_.focusWidget() == txtRegSpeed && box != txtRegSpeed)
        txtRegSpeedLostFocus();
    // Has to follow the test above, because after the move focusWidget() would name the new box
    // and the RegSpeed rule would be skipped.
    box->focusAndSelect();
}

}  // namespace vdz
