// The field rules of the switch controls, run against both dialogs that show
// them: the Options dialog and Game Options.
#include "options_dialog/switch_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "options/options_file.h"
#include "options_dialog/frm_game_options.h"
#include "options_dialog/frm_options.h"
#include "platform/qt/services.h"
#include "qstring_printer.h"
#include "recording_program_starter.h"
#include "sample_options.h"
#include "scripted_file_open_dialog.h"
#include "scripted_message_box.h"
#include "stand_in.h"
#include "temp_dir.h"

namespace vdz {
namespace {

namespace fs = std::filesystem;

// Members are built in declaration order and the constructor's body runs last. Services is built
// from the two scripted dialogs, the starter and the program folder, so it must stay declared
// below them.
struct Fixture {
    Fixture()
    {
        fs::create_directories(emulatorDir / "Arvoline");
        const std::string emulator = test::StandIn::install(emulatorDir / "Arvoline").string();
        OptionsFile file;
        if (!file.open(programDir / "options.arv") || !file.write(test::defaultsRecord(emulator)))
            throw std::runtime_error(file.error());
    }

    test::TempDir programDir;
    test::TempDir emulatorDir;
    test::ScriptedMessageBox messages;
    test::ScriptedFileOpenDialog fileDialog;
    test::RecordingProgramStarter starter;
    Services services{messages, fileDialog, starter, programDir.path()};
    QWidget caller;
};

using Make = std::function<std::unique_ptr<QDialog>(Fixture&)>;

// Reads the record from disk, so it depends on the file the Fixture constructor wrote.
std::unique_ptr<QDialog> makeOptions(Fixture& f)
{
    return std::make_unique<frmOptions>(f.services, OptionsLoad::read(f.services.programDir), &f.caller);
}

std::unique_ptr<QDialog> makeGameOptions(Fixture& f)
{
    const OptionsRecord global = test::defaultsRecord("/GAMES/ARVOLINE.EXE");
    return std::make_unique<frmGameOptions>(
        f.services, QStringLiteral("GAME.GCS"), global, global.Switches, OwnSwitches{},
        [](const std::string& switches) { return QString::fromStdString(switches); }, &f.caller);
}

struct Dialog {
    const char* name;
    Make make;
};

// GoogleTest finds this by argument-dependent lookup and prints the name where it would otherwise
// dump the parameter's bytes.
void PrintTo(const Dialog& d, std::ostream* out)
{
    *out << d.name;
}

// Runs each rule once per dialog. The dialog is declared after the fixture and so is destroyed
// first, while the services and the caller it was given still exist.
class SwitchControlRules : public ::testing::TestWithParam<Dialog> {
protected:
    // Must come before any control lookup, because dialog_ is null until then. Typed keys and
    // focus checks need an active window, hence the wait. A second call builds the new dialog
    // before the assignment destroys the old one.
    QDialog& open()
    {
        dialog_ = GetParam().make(f_);
        dialog_->show();
        QApplication::setActiveWindow(dialog_.get());
        if (!QTest::qWaitForWindowActive(dialog_.get()))
            throw std::runtime_error("the dialog did not become active");
        return *dialog_;
    }
    // Finds a child by object name and type, subclasses included, so asking for QWidget matches
    // any kind of control. A missing name throws, which fails the test instead of dereferencing
    // null.
    template <typename T>
    T& control(const char* name)
    {
        T* found = dialog_->findChild<T*>(QLatin1String(name));
        if (!found)
            throw std::runtime_error(std::string("no control ") + name);
        return *found;
    }
    QLineEdit& text(const char* name) { return control<QLineEdit>(name); }

    Fixture f_;
    std::unique_ptr<QDialog> dialog_;
};

TEST_P(SwitchControlRules, ControlsCarryTheirNamesListsAndStatusTexts)
{
    open();
    const std::pair<const char*, const char*> names[] = {
        {"txtVSync", "VSync state"},      {"txtJoystic", "Joystick state"}, {"txtRx", "Horizontal Resolution"},
        {"txtRy", "Vertical Resolution"}, {"txtRegSpeed", "Reg Speed"},     {"cboSampleRate", "Sampling Rate of Sound"},
        {"cboSoundCard", "SoundCard"},    {"cboFrames", "Skip Frames"},     {"cboInt", "Int"},
    };
    for (const auto& [name, accessible] : names)
        EXPECT_EQ(control<QWidget>(name).accessibleName(), QLatin1String(accessible)) << name;
    EXPECT_EQ(control<QComboBox>("cboSoundCard").count(), 8);
    EXPECT_EQ(control<QComboBox>("cboInt").count(), 500);
    // The index counts from 0 while the entries count from 1, so index 9 holds "10".
    EXPECT_EQ(control<QComboBox>("cboFrames").itemText(9), "10");

    EXPECT_EQ(text("txtVSync").text(), "Screen Synchronization Disabled");
    QTest::mouseClick(&control<QCheckBox>("chkVsync"), Qt::LeftButton);
    EXPECT_EQ(text("txtVSync").text(), "Screen Synchronization Enabled");
    // Two clicks show both texts and leave the box as it began. The expected spelling has to match
    // the dialog's letter for letter.
    QTest::mouseClick(&control<QCheckBox>("chkJoy"), Qt::LeftButton);
    EXPECT_EQ(text("txtJoystic").text(), "Joystic Enabled");
    QTest::mouseClick(&control<QCheckBox>("chkJoy"), Qt::LeftButton);
    EXPECT_EQ(text("txtJoystic").text(), "Joystic Disabled");
}

TEST_P(SwitchControlRules, RegSpeedTakesDigitsOnlyAndItsRangeIsTestedWhenTheFocusLeaves)
{
    open();
    QLineEdit& box = text("txtRegSpeed");
    QTest::mouseClick(&box, Qt::LeftButton);
    // The digits stay and the letter is refused with one message, so the box holds 12.
    QTest::keyClicks(&box, QStringLiteral("12a"));
    EXPECT_EQ(box.text(), "12");
    EXPECT_EQ(f_.messages.texts, QStringList{"Please enter only numbers"});

    f_.messages.texts.clear();
    // Moving to another field triggers the range test: 12 is below 500, so the box is emptied and
    // the range is reported. The list was cleared first so that only this message counts.
    QTest::mouseClick(&text("txtRx"), Qt::LeftButton);
    EXPECT_EQ(box.text(), "");
    EXPECT_EQ(f_.messages.texts, QStringList{"RegSpeed Value is between 500 and 2147483647"});
}

TEST_P(SwitchControlRules, OkWithABadValueNamesItAndKeepsTheDialog)
{
    // One value is no number, one lies half above the upper limit of 32767, and one is empty.
    const struct {
        const char* box;
        QString value;
        QString message;
    } cases[] = {
        {"txtRx", "abc", "Horizontal Resolution must be a number from -32768 to 32767"},
        {"txtRy", "32767.5", "Vertical Resolution must be a number from -32768 to 32767"},
        {"txtRegSpeed", "", "RegSpeed Value is between 500 and 2147483647"},
    };
    for (const auto& c : cases) {
        open();
        f_.messages.texts.clear();
        QLineEdit& box = text(c.box);
        QTest::mouseClick(&box, Qt::LeftButton);
        // For the empty value this is the only edit, since typing an empty string sends no keys.
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClicks(&box, c.value);
        QTest::mouseClick(&control<QPushButton>("cmdOK"), Qt::LeftButton);
        // The Options dialog checks its path off the window's thread first.
        (void)QTest::qWaitFor([&] { return !f_.messages.texts.isEmpty(); }, 5000);
        // The result of the wait is dropped; a timeout shows up here as an empty list. Comparing
        // the whole list also catches a second message.
        EXPECT_EQ(f_.messages.texts, QStringList{c.message}) << c.box;
        EXPECT_TRUE(dialog_->isVisible()) << c.box;
        // The click went to OK, yet the focus has to end on the box with the bad value.
        EXPECT_EQ(QApplication::focusWidget(), &box) << c.box;
        // Zero is QDialog::Rejected, so OK has not accepted the dialog.
        EXPECT_EQ(dialog_->result(), 0) << c.box;
    }
}

TEST_P(SwitchControlRules, TheFontIsTheOptionsDialogsFittingFont)
{
    QDialog& dialog = open();
    // A second Options dialog, never shown, serves as the reference for both parameters.
    const std::unique_ptr<QDialog> options = makeOptions(f_);
    EXPECT_EQ(dialog.font().family(), options->font().family());
    EXPECT_EQ(dialog.font().pointSizeF(), options->font().pointSizeF());
}

// The last argument turns each name into part of the test's name, where GoogleTest accepts only
// letters, digits and underscores. A new entry's name must therefore have no blanks.
INSTANTIATE_TEST_SUITE_P(BothDialogs, SwitchControlRules,
                         ::testing::Values(Dialog{"Options", makeOptions}, Dialog{"GameOptions", makeGameOptions}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vdz
