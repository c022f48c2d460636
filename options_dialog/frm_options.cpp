/*
 * Shows an options record that was read beforehand and, on OK, writes a new one in two background
 * steps. CheckPath() tests the path, pathChecked() takes the answer, and SaveOptions() builds and
 * writes the record and calls accept() on success. checking_ and saving_ mark the step under way:
 * cmdOKClick() refuses to start again during either, and done() holds the dialog open. The
 * background functions hand back their results through shared pointers, and the dialog's members
 * change on the window's side. done() is also where the file is closed and closed() is emitted,
 * once.
 */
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
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>

#include "options/emulator.h"
#include "options/switch_settings.h"
#include "options_dialog/fitting_font.h"
#include "options_dialog/reg_speed_box.h"
#include "options_dialog/select_all_line_edit.h"
#include "options_dialog/stored_state_check_box.h"
#include "options_dialog/switch_controls.h"
#include "platform/os/ascii.h"
#include "platform/qt/background.h"
#include "platform/qt/display_text.h"
#include "platform/qt/file_open_dialog.h"
#include "platform/qt/message_box.h"
#include "platform/qt/twips.h"

namespace vdz {

namespace {

std::string bytesOf(const QString& text)
{
    return DisplayText::bytesOf(text);
}

}  // namespace

// file_ is taken from load_.file because the parameter has been moved from by then; this relies on
// load_ being declared before file_. The pointer must not be null even when opening failed, since
// SaveOptions() and done() use it without a test.
frmOptions::frmOptions(const Services& services, OptionsLoad load, QWidget* parent)
    : QDialog(parent), services_(services), load_(std::move(load)), file_(load_.file)
{
    createControls();

    // The lists are filled before any value is shown, because setCurrentIndex() selects nothing in
    // an empty combo box, and before the font is chosen, because their entries have to fit too.
    FillcboFrames();
    FillcboSampleRate();
    FillcboSoundCard();
    FillcboInt();
    setFont(FittingFont::choose(*this));
    pathAccepted_ = true;

    if (!load_.opened) {
        tell(tr("The options file \"%1\" could not be opened: %2.\nDefault options are shown; they cannot be saved.")
                 .arg(DisplayText::ofPath(load_.location), DisplayText::of(load_.error)));
        FillDefault();
    } else if (load_.empty) {
        // An empty load is no error, so the defaults appear without a message.
        FillDefault();
    } else {
        // The result comes back in loadFailed_. A failure can leave the path and some controls
        // already set, which is why FillDefault() then sets every value again.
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
    // The 0 leaves the rows unshifted, which keeps the place at 1560 free for the Game Path row
    // added between the upper and lower controls.
    controls_ = new SwitchControls(*this, 0, [this](const QString& text) { tell(text); });
    auto line = [this](const char* name, int x1, int y1, int x2, int y2) {
        auto* frame = new QFrame(this);
        frame->setObjectName(QLatin1String(name));
        frame->setFrameShape(x1 == x2 ? QFrame::VLine : QFrame::HLine);
        frame->setFrameShadow(QFrame::Plain);
        frame->setLineWidth(1);
        const QPoint from = Twips::point(x1, y1);
        const QPoint to = Twips::point(x2, y2);
        // The corners are sorted because a line may be given backwards: Line3 runs from x 3960 to
        // 45. QRect counts both corners as inside, so two equal y values give a height of one
        // pixel.
        frame->setGeometry(QRect(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                                 QPoint(std::max(from.x(), to.x()), std::max(from.y(), to.y()))));
    };
    imgLogo_ = new QLabel(this);
    imgLogo_->setPixmap(QPixmap::fromImage(DevicePicture::load(QStringLiteral(":/logo.png"), devicePixelRatioF())));
    imgLogo_->setScaledContents(true);
    imgLogo_->setFrameShape(QFrame::Box);
    imgLogo_->setFrameShadow(QFrame::Plain);
    imgLogo_->setLineWidth(1);
    place(imgLogo_, "imgLogo", Twips::rect(1680, 240, 1695, 375));

    controls_->createUpper();
    // These are copies of pointers that controls_ holds, so they can be taken only after
    // createUpper(); the lower ones likewise follow createLower().
    chkNordtsc_ = controls_->chkNordtsc;
    chkVsync_ = controls_->chkVsync;
    chkJoy_ = controls_->chkJoy;

    controls_->label("lblPath", tr("Game Path"), 120, 1560, 975, 285);
    txtPath_ = new SelectAllLineEdit(this);
    txtPath_->setAlignment(Qt::AlignRight);
    place(txtPath_, "txtPath", Twips::rect(1200, 1560, 2655, 285));
    controls_->createLower();
    txtRx_ = controls_->txtRx;
    txtRy_ = controls_->txtRy;
    txtRegSpeed_ = controls_->txtRegSpeed;
    cboSampleRate_ = controls_->cboSampleRate;
    cboSoundCard_ = controls_->cboSoundCard;
    cboFrames_ = controls_->cboFrames;
    cboInt_ = controls_->cboInt;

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
        {txtPath_, QT_TR_NOOP("Game Path")},
    };
    // QT_TR_NOOP only marks the texts for translation; tr() looks them up here.
    for (const auto& [widget, name] : names)
        widget->setAccessibleName(tr(name));

    QWidget* const order[] = {chkNordtsc_,    chkVsync_,     chkJoy_,    txtPath_, txtRx_, txtRy_,    txtRegSpeed_,
                              cboSampleRate_, cboSoundCard_, cboFrames_, cboInt_,  cmdOK_, cmdCancel_};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(txtPath_, &SelectAllLineEdit::doubleClicked, this, &frmOptions::Browse);
    connect(cmdOK_, &QPushButton::clicked, this, &frmOptions::cmdOKClick);
    // reject() ends in done() as well, so Cancel is also held back while a check or save runs.
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// This and the next three pass the work on to the shared controls; all four must have run before
// FillDefault() or FillOptions() picks list entries.
void frmOptions::FillcboFrames()
{
    controls_->FillcboFrames();
}

void frmOptions::FillcboSampleRate()
{
    controls_->FillcboSampleRate();
}

void frmOptions::FillcboSoundCard()
{
    controls_->FillcboSoundCard();
}

void frmOptions::FillcboInt()
{
    controls_->FillcboInt();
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

// Counts as failed until the last line is reached, so each early return leaves loadFailed_ set for
// the constructor to see.
void frmOptions::FillOptions()
{
    loadFailed_ = true;
    const std::optional<OptionsRecord>& record = load_.record;
    if (!record)
        return;

    // Bytes and shown text are kept side by side: pathBytes() compares the box with the text to
    // decide whether the bytes still apply.
    loadedPath_ = record->Path;
    loadedPathText_ = DisplayText::of(record->Path);
    txtPath_->setText(loadedPathText_);
    if (!controls_->show(*record))
        return;
    loadFailed_ = false;
}

// Runs after the path check has passed and does not repeat it. It returns while the write is still
// under way; the outcome arrives in the functions handed to Background::run().
void frmOptions::SaveOptions()
{
    saved_ = false;

    // Every value is checked before a byte is written.
    const std::optional<SwitchControls::Checked> checked = controls_->check();
    if (!checked)
        return;
    // This is where OK ends when the load could not open the file: the dialog stays open and
    // nothing is written.
    if (!file_->isOpen()) {
        tell(tr("The options cannot be saved: the options file \"%1\" could not be opened (%2).")
                 .arg(DisplayText::ofPath(load_.location), DisplayText::of(load_.error)));
        return;
    }

    OptionsRecord record;
    record.Path = ascii::toUpper(pathBytes());
    record.Nordtsc = static_cast<std::int16_t>(chkNordtsc_->state());
    record.Vsync = static_cast<std::int16_t>(chkVsync_->state());
    record.Joy = static_cast<std::int16_t>(chkJoy_->state());
    record.Rx = checked->rx;
    record.Ry = checked->ry;
    record.RegSpeed = checked->regSpeed;
    // With nothing selected currentIndex() is -1, and that is stored as it stands.
    record.SampleRate = static_cast<std::int16_t>(cboSampleRate_->currentIndex());
    record.SoundCard = static_cast<std::int16_t>(cboSoundCard_->currentIndex());
    record.Frames = static_cast<std::int16_t>(cboFrames_->currentIndex());
    record.Int = static_cast<std::int16_t>(cboInt_->currentIndex());
    // The positions become switch values here: sound card 1 gives " -soundcard " plus " 2", so two
    // blanks stand before the number, and -1 gives 0. Sample rate 2 gives " -r 44100", while -1
    // adds no rate switch at all.
    const SwitchSettings settings = controls_->settings();
    record.Switches = settings.switchString();

    // The temporary file, its flushes and the rename wait on the file
    // system: off this thread, and the dialog closes once the save is in.
    saving_ = true;
    // Written by the background function and read by the one that follows it; still empty means
    // the write succeeded.
    auto error = std::make_shared<std::optional<std::string>>();
    // The work takes its own share of the file and its own record, and touches no member of the
    // dialog, which belongs to the window's thread.
    Background::run(
        this,
        [file = file_, record = std::move(record), error](Background::Job&) {
            if (!file->write(record))
                *error = file->error();
        },
        [this, error] {
            // Must be cleared before accept(), which ends in done(): with saving_ still set,
            // done() would return at once and the dialog would stay open.
            saving_ = false;
            if (*error) {
                tell(tr("The options could not be saved to \"%1\": %2")
                         .arg(DisplayText::ofPath(file_->path()), DisplayText::of(**error)));
                return;
            }
            saved_ = true;
            accept();
        },
        {std::nullopt, [this] {
             // No thread to be had: told as a save that failed.
             saving_ = false;
             // EAGAIN is the error a system gives when it cannot start another thread, so its text
             // serves as the reason.
             tell(tr("The options could not be saved to \"%1\": %2")
                      .arg(DisplayText::ofPath(file_->path()), DisplayText::of(std::string(std::strerror(EAGAIN)))));
         }});
}

void frmOptions::CheckPath()
{
    pathAccepted_ = false;
    if (checking_)
        return;
    // The path may lie on a file system that does not answer: the check runs
    // off this thread, the dialog stays meanwhile, and the answer goes on.
    const std::string path = pathBytes();
    checking_ = true;
    // Shared by both functions, so the work still has a place for its answer if that comes after
    // the time limit was reported.
    auto passed = std::make_shared<bool>(false);
    Background::run(
        this, [path, passed](Background::Job&) { *passed = Emulator::isEmulatorPath(path); },
        [this, passed] { pathChecked(*passed); }, {Background::kBound, [this] { pathChecked(std::nullopt); }});
}

void frmOptions::pathChecked(std::optional<bool> passed)
{
    // Cleared first, since done() below would otherwise only note the way out again and not close.
    checking_ = false;
    // A way out taken while the check ran closes the dialog after its answer.
    const std::optional<int> out = std::exchange(closeWanted_, std::nullopt);
    if (!passed) {
        tell(tr("The emulator path %1 does not answer.").arg(txtPath_->text()));
        focusBox(txtPath_);
    } else if (*passed) {
        pathAccepted_ = true;
        // A way out taken during the check wins over the save: the accepted path is not written
        // and the dialog closes below.
        if (!out) {
            SaveOptions();  // accepted once saved
            return;
        }
    } else {
        tell(tr("Please find where the path of arvoline games is:"));
        focusBox(txtPath_);
        // The chosen file only goes into the box; it is checked when OK is pressed again.
        Browse();
        pathAccepted_ = false;
    }
    if (out)
        done(*out);
}

// The comparison is by text, so a path edited and then typed back as it was gets its stored bytes
// again. With no stored path the box's text is converted.
std::string frmOptions::pathBytes() const
{
    const QString text = txtPath_->text();
    return text == loadedPathText_ && !loadedPath_.empty() ? loadedPath_ : bytesOf(text);
}

// A request during a save is dropped, because a successful save closes the dialog itself. One
// during the path check is kept in closeWanted_ and carried out by pathChecked(); a later request
// replaces it.
void frmOptions::done(int result)
{
    if (saving_)
        return;  // closes once the save has answered
    if (checking_) {
        closeWanted_ = result;  // closes once the path check has answered
        return;
    }
    // Reached with no save running, so the file is not closed under a write. The flag keeps a
    // second call from closing it and emitting closed() again.
    if (!unloaded_) {
        unloaded_ = true;
        file_->close();
        emit closed();
    }
    QDialog::done(result);
}

// Pressing OK again while a step runs does nothing, so no two checks or saves overlap.
void frmOptions::cmdOKClick()
{
    if (checking_ || saving_)
        return;
    // Saved once the path check accepts it.
    CheckPath();
}

void frmOptions::Browse()
{
    const QString chosen =
        services_.fileDialog.run(this,
                                 {QStringLiteral("Arvoline.exe |arvoline.exe"),
                                  FileOpenDialog::kPathMustExist | FileOpenDialog::kExplorer, txtPath_->text()});
    // An empty result leaves the path in the box as it was.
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
    controls_->focusBox(box);
}

}  // namespace vdz
