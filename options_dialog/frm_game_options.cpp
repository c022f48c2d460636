/*
 * Lays one game's own switch values over the global ones and keeps them in own_. The constructor
 * builds the controls, fills the lists, fits the font, shows the global record and then puts the
 * game's own values on top. Later a user's edit arrives in changed() and a Use Global press in
 * useGlobal(); both update own_ and end in refresh(), which brings marks, buttons and command line
 * into line with it. filling_ tells the program's changes from the user's: while it is set,
 * changed() ignores the signals.
 */
#include "options_dialog/frm_game_options.h"

#include "platform/qt/program_icon.h"
#include "platform/qt/window_placement.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <iterator>
#include <vector>

#include "options_dialog/fitting_font.h"
#include "options_dialog/reg_speed_box.h"
#include "options_dialog/select_all_line_edit.h"
#include "options_dialog/stored_state_check_box.h"
#include "options_dialog/switch_controls.h"
#include "platform/qt/message_box.h"
#include "platform/qt/twips.h"

namespace vdz {

namespace {

using Field = OwnSwitches::Field;

// The rows below the Game Path's move up into its place.
constexpr int kNoPathRow = 360;
// 3960 + 1320 = 5280 leaves 120 free at the right of the 5400 wide window, the same right edge as
// the Command Line box (1200 + 4080).
constexpr int kUseGlobalLeft = 3960;
constexpr int kUseGlobalWidth = 1320;

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new Field; without a case here its button would get an empty name.
const char* buttonName(Field field)
{
    switch (field) {
    case Field::Nordtsc:
        return "cmdUseGlobalNordtsc";
    case Field::Vsync:
        return "cmdUseGlobalVsync";
    case Field::Joy:
        return "cmdUseGlobalJoy";
    case Field::Rx:
        return "cmdUseGlobalRx";
    case Field::Ry:
        return "cmdUseGlobalRy";
    case Field::RegSpeed:
        return "cmdUseGlobalRegSpeed";
    case Field::SampleRate:
        return "cmdUseGlobalSampleRate";
    case Field::SoundCard:
        return "cmdUseGlobalSoundCard";
    case Field::Frames:
        return "cmdUseGlobalFrames";
    case Field::Int:
        return "cmdUseGlobalInt";
    }
    return "";
}

}  // namespace

frmGameOptions::frmGameOptions(const Services& services, const QString& game, const OptionsRecord& global,
                               std::string globalSwitches, OwnSwitches own, CommandLine commandLine, QWidget* parent)
    : QDialog(parent),
      services_(services),
      global_(global),
      globalSwitches_(std::move(globalSwitches)),
      commandLine_(std::move(commandLine))
{
    setWindowTitle(tr("Game Options - %1").arg(game));
    createControls();
    // createControls() has already connected the change signals, so without this flag the filling
    // below would turn fields into the game's own.
    filling_ = true;
    controls_->FillcboFrames();
    controls_->FillcboSampleRate();
    controls_->FillcboSoundCard();
    controls_->FillcboInt();
    // Fitted before the Command Line has its text: that one scrolls, as a typed one does.
    setFont(FittingFont::choose(*this));

    // The global record goes in first; shown after the loop, it would overwrite the game's own
    // values.
    controls_->show(global_);
    for (const auto& [field, value] : own.values) {
        // A value the control cannot show is dropped, not kept unseen.
        if (controls_->showValue(field, value))
            own_.values[field] = value;
    }
    // From here on a change counts as the user's. changed() skipped its refresh() during the
    // filling, so one is made up for now.
    filling_ = false;
    refresh();
    controls_->chkNordtsc->setFocus();
}

frmGameOptions::~frmGameOptions() = default;

// The switch controls come first because the buttons take their places from them, and the change
// signals are connected last.
void frmGameOptions::createControls()
{
    setObjectName(QStringLiteral("frmGameOptions"));
    setWindowIcon(ProgramIcon::icon());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(Twips::size(5400, 6060));
    WindowPlacement::keepOnScreen(*this);

    controls_ = new SwitchControls(*this, kNoPathRow, [this](const QString& text) { tell(text); });
    controls_->createUpper();
    controls_->createLower();
    // The captions of their own show bold: the boxes take the room up to their texts.
    for (QWidget* box : {static_cast<QWidget*>(controls_->chkNordtsc), static_cast<QWidget*>(controls_->chkVsync),
                         static_cast<QWidget*>(controls_->chkJoy)}) {
        QRect r = box->geometry();
        r.setWidth(Twips::rect(120, 0, 1035, 0).width());
        box->setGeometry(r);
    }

    std::vector<QWidget*> order;
    for (const Field field : OwnSwitches::kFields) {
        QWidget* control = controls_->control(field);
        auto* button = new QPushButton(tr("Use Global"), this);
        button->setObjectName(QLatin1String(buttonName(field)));
        const QRect at = control->geometry();
        // Only left and width are used from this rectangle. Top and height come from the control,
        // so a button stays level with its row wherever that row was moved.
        const QRect column = Twips::rect(kUseGlobalLeft, 0, kUseGlobalWidth, 0);
        button->setGeometry(column.left(), at.top(), column.width(), at.height());
        button->setAccessibleName(tr("Use Global for %1").arg(SwitchControls::nameOf(field)));
        // Push buttons in a QDialog are auto-default, so Enter on a focused one would press it.
        // With that off, Enter goes to the default button, OK.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, field] { useGlobal(field); });
        useGlobal_[field] = button;
        // Control and button go in as a pair, so Tab leads from a field to its own Use Global
        // before the next field.
        order.push_back(control);
        order.push_back(button);
    }

    cmdUseGlobalAll_ = new QPushButton(tr("Use Global for All"), this);
    cmdUseGlobalAll_->setObjectName(QStringLiteral("cmdUseGlobalAll"));
    cmdUseGlobalAll_->setGeometry(Twips::rect(1200, 4560, 2655, 375));
    cmdUseGlobalAll_->setAutoDefault(false);
    connect(cmdUseGlobalAll_, &QPushButton::clicked, this, &frmGameOptions::useGlobalForAll);

    controls_->label("lblCommandLine", tr("Command Line"), 120, 4980, 975, 405);
    txtCommandLine_ = new QLineEdit(this);
    txtCommandLine_->setObjectName(QStringLiteral("txtCommandLine"));
    txtCommandLine_->setReadOnly(true);
    txtCommandLine_->setGeometry(Twips::rect(1200, 5040, 4080, 285));
    txtCommandLine_->setAccessibleName(tr("Command Line"));

    cmdOK_ = new QPushButton(tr("&OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setGeometry(Twips::rect(120, 5520, 1215, 375));
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(tr("Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setGeometry(Twips::rect(2280, 5520, 1215, 375));
    connect(cmdOK_, &QPushButton::clicked, this, &frmGameOptions::cmdOKClick);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

    order.insert(order.end(), {cmdUseGlobalAll_, txtCommandLine_, cmdOK_, cmdCancel_});
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Whatever changes a control that the program did not set makes it the game's own.
    for (const Field field : OwnSwitches::kFields) {
        QWidget* control = controls_->control(field);
        auto mark = [this, field] { changed(field); };
        // The control's type picks the signal. What is neither check box nor list is cast to a
        // line edit unchecked, so a field with another kind of control needs a branch of its own.
        if (auto* box = qobject_cast<QCheckBox*>(control))
            connect(box, &QCheckBox::stateChanged, this, mark);
        else if (auto* list = qobject_cast<QComboBox*>(control))
            connect(list, &QComboBox::currentIndexChanged, this, mark);
        else
            connect(static_cast<QLineEdit*>(control), &QLineEdit::textChanged, this, mark);
    }
}

// The value is stored even when it equals the global one: a box switched on and off again stays
// the game's own until useGlobal() removes the entry.
void frmGameOptions::changed(Field field)
{
    if (filling_)
        return;
    own_.values[field] = controls_->valueOf(field);
    refresh();
}

// Shows the global value under filling_, so that the change signal does not put the field straight
// back into own_. The entry must be gone before refresh(), which reads own_ to unmark the control
// and disable its button.
void frmGameOptions::useGlobal(Field field)
{
    filling_ = true;
    controls_->showValue(field, OwnSwitches::valueIn(SwitchSettings::of(global_), field));
    filling_ = false;
    own_.values.erase(field);
    refresh();
}

void frmGameOptions::useGlobalForAll()
{
    for (const Field field : OwnSwitches::kFields)
        useGlobal(field);
}

void frmGameOptions::refresh()
{
    for (const Field field : OwnSwitches::kFields) {
        const bool own = own_.has(field);
        QWidget* control = controls_->control(field);
        // Starts from the control's present font, so the fitted size stays and just the weight
        // changes.
        QFont marked = control->font();
        marked.setBold(own);
        control->setFont(marked);
        // The moving focus keeps to the buttons that do something.
        useGlobal_[field]->setEnabled(own);
    }
    cmdUseGlobalAll_->setEnabled(!own_.empty());
    txtCommandLine_->setText(commandLine_(own_.switchesFor(globalSwitches_, global_)));
    // setText() leaves the cursor at the end, which would scroll a long command line to its tail;
    // this shows its beginning.
    txtCommandLine_->setCursorPosition(0);
}

// A failed check leaves the dialog open with own_ as it is.
void frmGameOptions::cmdOKClick()
{
    // The field rules of the Options dialog, over what the controls show.
    if (!controls_->check())
        return;
    accept();
}

void frmGameOptions::tell(const QString& text)
{
    services_.messages.show(isVisible() ? static_cast<QWidget*>(this) : parentWidget(), text);
}

}  // namespace vdz
