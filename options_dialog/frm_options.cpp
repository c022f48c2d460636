#include "options_dialog/frm_options.h"

#include "platform/qt/device_picture.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/window_placement.h"

#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "options/emulator.h"
#include "options/switch_settings.h"
#include "options_dialog/fitting_font.h"
#include "options_dialog/reg_speed_box.h"
#include "options_dialog/select_all_line_edit.h"
#include "options_dialog/stored_state_check_box.h"
#include "platform/os/ascii.h"
#include "platform/qt/bounded_call.h"
#include "platform/qt/display_text.h"
#include "platform/qt/file_open_dialog.h"
#include "platform/qt/message_box.h"
#include "platform/qt/twips.h"

namespace vdz {

namespace {

// Translated where they are shown.
constexpr const char* kVsyncOn = QT_TRANSLATE_NOOP("vdz::frmOptions", "Screen Synchronization Enabled");
constexpr const char* kVsyncOff = QT_TRANSLATE_NOOP("vdz::frmOptions", "Screen Synchronization Disabled");
constexpr const char* kJoyOn = QT_TRANSLATE_NOOP("vdz::frmOptions", "Joystic Enabled");
constexpr const char* kJoyOff = QT_TRANSLATE_NOOP("vdz::frmOptions", "Joystic Disabled");

// A resolution text read as a number (the point is the decimal separator
// whatever the user's locale), rounded half to even, within 16 bits.
std::optional<std::int16_t> resolutionOf(const QString& text)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value);
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

std::string bytesOf(const QString& text)
{
    return DisplayText::bytesOf(text);
}

// Selects a stored list position; one the list does not hold is a load fault.
bool selectPosition(QComboBox* list, int position)
{
    if (position < -1 || position >= list->count())
        return false;
    list->setCurrentIndex(position);
    return true;
}

}  // namespace

frmOptions::frmOptions(const Services& services, QWidget* parent) : QDialog(parent), services_(services)
{
    createControls();

    FillcboFrames();
    FillcboSampleRate();
    FillcboSoundCard();
    FillcboInt();
    setFont(FittingFont::choose(*this));
    pathAccepted_ = true;

    const std::filesystem::path location = OptionsFile::locate(services_.programDir);
    if (!file_.open(location)) {
        tell(tr("The options file \"%1\" could not be opened: %2.\nDefault options are shown; they cannot be saved.")
                 .arg(DisplayText::ofPath(location), DisplayText::of(file_.error())));
        FillDefault();
    } else if (file_.length() == 0) {
        FillDefault();
    } else {
        FillOptions();
        if (loadFailed_) {
            tell(tr("Error in loading options.Default options will be loaded instead"));
            FillDefault();
        }
    }
    chkNordtsc_->setFocus();
}

frmOptions::~frmOptions() = default;

void frmOptions::createControls()
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(tr("Options"));
    setWindowIcon(ProgramIcon::icon());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(Twips::size(4020, 5460));
    WindowPlacement::keepOnScreen(*this);

    auto place = [](QWidget* widget, const char* name, const QRect& rect) {
        widget->setObjectName(QLatin1String(name));
        widget->setGeometry(rect);
    };
    auto label = [this, &place](const char* name, const QString& text, int l, int t, int w, int h) {
        auto* lbl = new QLabel(text, this);
        lbl->setAlignment(Qt::AlignRight | Qt::AlignTop);
        lbl->setWordWrap(true);
        place(lbl, name, Twips::rect(l, t, w, h));
    };
    auto line = [this](const char* name, int x1, int y1, int x2, int y2) {
        auto* frame = new QFrame(this);
        frame->setObjectName(QLatin1String(name));
        frame->setFrameShape(x1 == x2 ? QFrame::VLine : QFrame::HLine);
        frame->setFrameShadow(QFrame::Plain);
        frame->setLineWidth(1);
        const QPoint from = Twips::point(x1, y1);
        const QPoint to = Twips::point(x2, y2);
        frame->setGeometry(QRect(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                                 QPoint(std::max(from.x(), to.x()), std::max(from.y(), to.y()))));
    };
    auto status = [this, &place](const char* name, const QString& text, int l, int t, int w, int h) {
        auto* box = new QLineEdit(text, this);
        box->setReadOnly(true);
        box->setEnabled(false);
        box->setFocusPolicy(Qt::NoFocus);
        place(box, name, Twips::rect(l, t, w, h));
        return box;
    };
    auto list = [this, &place](const char* name, int l, int t, int w, int h) {
        auto* combo = new QComboBox(this);
        place(combo, name, Twips::rect(l, t, w, h));
        return combo;
    };

    imgLogo_ = new QLabel(this);
    imgLogo_->setPixmap(QPixmap::fromImage(DevicePicture::load(QStringLiteral(":/logo.png"), devicePixelRatioF())));
    imgLogo_->setScaledContents(true);
    imgLogo_->setFrameShape(QFrame::Box);
    imgLogo_->setFrameShadow(QFrame::Plain);
    imgLogo_->setLineWidth(1);
    place(imgLogo_, "imgLogo", Twips::rect(1680, 240, 1695, 375));

    chkNordtsc_ = new StoredStateCheckBox(tr("Nordtsc"), this);
    place(chkNordtsc_, "chkNordtsc", Twips::rect(120, 360, 975, 285));
    chkVsync_ = new StoredStateCheckBox(tr("VSync"), this);
    place(chkVsync_, "chkVsync", Twips::rect(120, 720, 840, 285));
    txtVSync_ = status("txtVSync", tr(kVsyncOff), 1200, 720, 2655, 285);
    chkJoy_ = new StoredStateCheckBox(tr("Joystic:"), this);
    place(chkJoy_, "chkJoy", Twips::rect(120, 1080, 975, 285));
    txtJoystic_ = status("txtJoystic", tr(kJoyOff), 1200, 1080, 2655, 285);

    label("lblPath", tr("Game Path"), 120, 1560, 975, 285);
    txtPath_ = new SelectAllLineEdit(this);
    txtPath_->setAlignment(Qt::AlignRight);
    place(txtPath_, "txtPath", Twips::rect(1200, 1560, 2655, 285));
    label("lblRx", tr("Horizontal Resolution"), 120, 1800, 975, 405);
    txtRx_ = new SelectAllLineEdit(this);
    place(txtRx_, "txtRx", Twips::rect(1200, 1920, 2655, 285));
    label("lblRy", tr("Vertical Resolution"), 120, 2280, 975, 375);
    txtRy_ = new SelectAllLineEdit(this);
    place(txtRy_, "txtRy", Twips::rect(1200, 2400, 2655, 285));
    label("lblRegSpeed", tr("Reg Speed "), 120, 2760, 975, 255);
    txtRegSpeed_ = new RegSpeedBox(this);
    place(txtRegSpeed_, "txtRegSpeed", Twips::rect(1200, 2760, 2655, 285));
    label("lblSamplingRate", tr("Sampling Rate of Sound"), 120, 3120, 975, 675);
    cboSampleRate_ = list("cboSampleRate", 1200, 3360, 2655, 315);
    cboSoundCard_ = list("cboSoundCard", 1200, 3720, 2655, 315);
    label("lblSoundCard", tr("SoundCard "), 120, 3840, 975, 255);
    cboFrames_ = list("cboFrames", 1200, 4080, 2655, 315);
    label("lblFrame", tr("Skip Frames"), 120, 4200, 975, 255);
    cboInt_ = list("cboInt", 1200, 4440, 2655, 315);
    label("lblInt", tr("Int"), 120, 4560, 975, 255);

    line("Line1", 45, 120, 3915, 120);
    line("Line2", 45, 120, 45, 4920);
    line("Line3", 3960, 4920, 45, 4920);
    line("Line4", 3960, 120, 3960, 4920);

    cmdOK_ = new QPushButton(tr("&OK"), this);
    place(cmdOK_, "cmdOK", Twips::rect(120, 5040, 1215, 375));
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(tr("Cancel"), this);
    place(cmdCancel_, "cmdCancel", Twips::rect(2280, 5040, 1215, 375));

    // What a screen reader calls the controls that carry no caption of their own.
    const std::pair<QWidget*, const char*> names[] = {
        {imgLogo_, QT_TR_NOOP("Vadodozav logo")},
        {txtVSync_, QT_TR_NOOP("VSync state")},
        {txtJoystic_, QT_TR_NOOP("Joystick state")},
        {txtPath_, QT_TR_NOOP("Game Path")},
        {txtRx_, QT_TR_NOOP("Horizontal Resolution")},
        {txtRy_, QT_TR_NOOP("Vertical Resolution")},
        {txtRegSpeed_, QT_TR_NOOP("Reg Speed")},
        {cboSampleRate_, QT_TR_NOOP("Sampling Rate of Sound")},
        {cboSoundCard_, QT_TR_NOOP("SoundCard")},
        {cboFrames_, QT_TR_NOOP("Skip Frames")},
        {cboInt_, QT_TR_NOOP("Int")},
    };
    for (const auto& [widget, name] : names)
        widget->setAccessibleName(tr(name));

    QWidget* const order[] = {chkNordtsc_,    chkVsync_,     chkJoy_,    txtPath_, txtRx_, txtRy_,    txtRegSpeed_,
                              cboSampleRate_, cboSoundCard_, cboFrames_, cboInt_,  cmdOK_, cmdCancel_};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(chkVsync_, &QCheckBox::stateChanged, this, &frmOptions::chkVsyncClick);
    connect(chkJoy_, &QCheckBox::stateChanged, this, &frmOptions::chkJoyClick);
    connect(txtPath_, &SelectAllLineEdit::doubleClicked, this, &frmOptions::Browse);
    connect(txtRegSpeed_, &RegSpeedBox::nonDigitWithheld, this, &frmOptions::txtRegSpeedWithheld);
    connect(txtRegSpeed_, &RegSpeedBox::focusLeft, this, &frmOptions::txtRegSpeedLostFocus);
    connect(cmdOK_, &QPushButton::clicked, this, &frmOptions::cmdOKClick);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void frmOptions::FillcboFrames()
{
    for (int frames = 1; frames <= OptionsFormat::kFramesEntries; ++frames)
        cboFrames_->addItem(QString::number(frames));
}

void frmOptions::FillcboSampleRate()
{
    cboSampleRate_->addItems({QStringLiteral("11025"), QStringLiteral("22050"), QStringLiteral("44100")});
}

void frmOptions::FillcboSoundCard()
{
    cboSoundCard_->addItems({
        tr("Silence"),
        tr("Sound Blaster"),
        tr("Sound Blaster AWE"),
        tr("Pro Audio Spectrum"),
        tr("Ultrasound Nax (CS4231 Codec)"),
        tr("Ultrasound"),
        tr("Windows Sound System"),
        tr("Ensoniq Sound Scape"),
    });
}

void frmOptions::FillcboInt()
{
    for (int i = 1; i <= OptionsFormat::kIntEntries; ++i)
        cboInt_->addItem(QString::number(i));
}

void frmOptions::FillDefault()
{
    const OptionsRecord defaults = OptionsRecord::defaults();
    txtPath_->clear();
    chkNordtsc_->setState(defaults.Nordtsc);
    chkVsync_->setState(defaults.Vsync);
    chkJoy_->setState(defaults.Joy);
    txtRx_->setText(QString::number(defaults.Rx));
    txtRy_->setText(QString::number(defaults.Ry));
    txtRegSpeed_->setText(QString::number(defaults.RegSpeed));
    cboSampleRate_->setCurrentIndex(defaults.SampleRate);
    cboSoundCard_->setCurrentIndex(defaults.SoundCard);
    cboFrames_->setCurrentIndex(defaults.Frames);
    cboInt_->setCurrentIndex(defaults.Int);
}

void frmOptions::FillOptions()
{
    loadFailed_ = true;
    const std::optional<OptionsRecord> record = file_.readChecked();
    if (!record)
        return;

    loadedPath_ = record->Path;
    loadedPathText_ = DisplayText::of(record->Path);
    txtPath_->setText(loadedPathText_);
    const std::pair<StoredStateCheckBox*, int> checks[] = {
        {chkNordtsc_, record->Nordtsc}, {chkVsync_, record->Vsync}, {chkJoy_, record->Joy}};
    for (const auto& [box, state] : checks)
        box->setState(state);
    txtRx_->setText(QString::number(record->Rx));
    txtRy_->setText(QString::number(record->Ry));
    txtRegSpeed_->setText(QString::number(record->RegSpeed));
    if (!selectPosition(cboSampleRate_, record->SampleRate) || !selectPosition(cboSoundCard_, record->SoundCard)
        || !selectPosition(cboFrames_, record->Frames) || !selectPosition(cboInt_, record->Int))
        return;
    loadFailed_ = false;
}

void frmOptions::SaveOptions()
{
    saved_ = false;

    // Every value is checked before a byte is written.
    const std::optional<std::int16_t> rx = resolutionOf(txtRx_->text());
    if (!rx) {
        tell(tr("Horizontal Resolution must be a number from -32768 to 32767"));
        focusBox(txtRx_);
        return;
    }
    const std::optional<std::int16_t> ry = resolutionOf(txtRy_->text());
    if (!ry) {
        tell(tr("Vertical Resolution must be a number from -32768 to 32767"));
        focusBox(txtRy_);
        return;
    }
    const std::optional<std::int32_t> regSpeed = RegSpeedBox::valueOf(txtRegSpeed_->text());
    if (!regSpeed) {
        tell(tr("RegSpeed Value is between 500 and 2147483647"));
        focusBox(txtRegSpeed_);
        return;
    }
    if (!file_.isOpen()) {
        tell(tr("The options cannot be saved: the options file \"%1\" could not be opened (%2).")
                 .arg(DisplayText::ofPath(file_.path()), DisplayText::of(file_.error())));
        return;
    }

    OptionsRecord record;
    record.Path = ascii::toUpper(pathBytes());
    record.Nordtsc = static_cast<std::int16_t>(chkNordtsc_->state());
    record.Vsync = static_cast<std::int16_t>(chkVsync_->state());
    record.Joy = static_cast<std::int16_t>(chkJoy_->state());
    record.Rx = *rx;
    record.Ry = *ry;
    record.RegSpeed = *regSpeed;
    record.SampleRate = static_cast<std::int16_t>(cboSampleRate_->currentIndex());
    record.SoundCard = static_cast<std::int16_t>(cboSoundCard_->currentIndex());
    record.Frames = static_cast<std::int16_t>(cboFrames_->currentIndex());
    record.Int = static_cast<std::int16_t>(cboInt_->currentIndex());
    const SwitchSettings settings{
        .nordtsc = chkNordtsc_->state(),
        .vsync = chkVsync_->state(),
        .joy = chkJoy_->state(),
        .rx = bytesOf(txtRx_->text()),
        .ry = bytesOf(txtRy_->text()),
        .regSpeed = bytesOf(txtRegSpeed_->text()),
        .sampleRate = cboSampleRate_->currentIndex(),
        .soundCard = cboSoundCard_->currentIndex(),
        .frames = cboFrames_->currentIndex(),
        .intPosition = cboInt_->currentIndex(),
    };
    record.Switches = settings.switchString();

    if (!file_.write(record)) {
        tell(tr("The options could not be saved to \"%1\": %2")
                 .arg(DisplayText::ofPath(file_.path()), DisplayText::of(file_.error())));
        return;
    }
    saved_ = true;
}

void frmOptions::CheckPath()
{
    pathAccepted_ = false;
    if (checking_)
        return;
    // The path may lie on a file system that does not answer: the check runs
    // off this thread, and the dialog keeps painting meanwhile.
    const std::string path = pathBytes();
    checking_ = true;
    const std::optional<bool> passed = BoundedCall::wait<bool>([path] { return Emulator::isEmulatorPath(path); });
    checking_ = false;
    if (unloaded_)
        return;  // the dialog went while the check ran
    if (!passed) {
        tell(tr("The emulator path %1 does not answer.").arg(txtPath_->text()));
        focusBox(txtPath_);
        return;
    }
    if (*passed) {
        pathAccepted_ = true;
        return;
    }
    tell(tr("Please find where the path of arvoline games is:"));
    focusBox(txtPath_);
    Browse();
    pathAccepted_ = false;
}

std::string frmOptions::pathBytes() const
{
    const QString text = txtPath_->text();
    return text == loadedPathText_ && !loadedPath_.empty() ? loadedPath_ : bytesOf(text);
}

void frmOptions::done(int result)
{
    if (!unloaded_) {
        unloaded_ = true;
        file_.close();
        emit closed();
    }
    QDialog::done(result);
}

void frmOptions::chkVsyncClick()
{
    txtVSync_->setText(tr(chkVsync_->state() == 1 ? kVsyncOn : kVsyncOff));
}

void frmOptions::chkJoyClick()
{
    txtJoystic_->setText(tr(chkJoy_->state() == 1 ? kJoyOn : kJoyOff));
}

void frmOptions::cmdOKClick()
{
    if (checking_)
        return;
    CheckPath();
    if (!pathAccepted_)
        return;
    SaveOptions();
    if (saved_)
        accept();
}

void frmOptions::txtRegSpeedWithheld()
{
    tell(tr("Please enter only numbers"));
}

void frmOptions::txtRegSpeedLostFocus()
{
    const QString text = txtRegSpeed_->text();
    if (text.isEmpty() || RegSpeedBox::valueOf(text))
        return;
    tell(tr("RegSpeed Value is between 500 and 2147483647"));
    txtRegSpeed_->clear();
}

void frmOptions::Browse()
{
    const QString chosen =
        services_.fileDialog.run(this,
                                 {QStringLiteral("Arvoline.exe |arvoline.exe"),
                                  FileOpenDialog::kPathMustExist | FileOpenDialog::kExplorer, txtPath_->text()});
    if (!chosen.isEmpty())
        txtPath_->setText(chosen);
}

QWidget* frmOptions::messageParent()
{
    // At load the dialog is not placed yet; its messages sit over the catalog window.
    return isVisible() ? static_cast<QWidget*>(this) : parentWidget();
}

void frmOptions::tell(const QString& text)
{
    services_.messages.show(messageParent(), text);
}

void frmOptions::focusBox(SelectAllLineEdit* box)
{
    // Right after a message box the dialog may not be active yet, and then the
    // move sends no focus-out: the RegSpeed rule must run all the same.
    if (focusWidget() == txtRegSpeed_ && box != txtRegSpeed_)
        txtRegSpeedLostFocus();
    box->focusAndSelect();
}

}  // namespace vdz
