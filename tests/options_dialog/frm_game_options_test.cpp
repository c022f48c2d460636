/*
 * Drives a real frmGameOptions window with simulated mouse and keys, and checks how one game's own
 * switches are laid over the global ones. open() builds the dialog from the global record and an
 * OwnSwitches value; a test then changes controls and reads the outcome from own(), the marks on
 * the controls and the composed command line. The expected lines start from kGlobalLine, which
 * spells out the global record, so the two must change together.
 */
#include "options_dialog/frm_game_options.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "options/launch_command.h"
#include "platform/qt/services.h"
#include "qstring_printer.h"
#include "recording_program_starter.h"
#include "sample_options.h"
#include "scripted_file_open_dialog.h"
#include "scripted_message_box.h"
#include "temp_dir.h"

namespace vdz {
namespace {

using Field = OwnSwitches::Field;

class FrmGameOptionsTest : public ::testing::Test {
protected:
    FrmGameOptionsTest() { global_.Rx = 320; }

    // Replaces the dialog of an earlier call, so a reference returned before that dangles
    // afterwards. Throws when the window does not become active, since the simulated keys and
    // focus checks depend on it.
    frmGameOptions& open(OwnSwitches own = {})
    {
        dialog_ = std::make_unique<frmGameOptions>(
            services_, QStringLiteral("Rocket.gcs"), global_, global_.Switches, std::move(own),
            [](const std::string& switches) {
                // The shown line is a fixed program path followed by the words from argumentsOf,
                // joined by single blanks.
                QStringList words{QStringLiteral("/games/arvoline.exe")};
                for (const std::string& word : LaunchCommand::argumentsOf("Rocket.gcs", switches))
                    words.append(QString::fromStdString(word));
                return words.join(QLatin1Char(' '));
            },
            &caller_);
        dialog_->show();
        QApplication::setActiveWindow(dialog_.get());
        if (!QTest::qWaitForWindowActive(dialog_.get()))
            throw std::runtime_error("the dialog did not become active");
        return *dialog_;
    }
    // Finds a control by its object name. A wrong name or type throws, which fails the test with
    // that name instead of following a null pointer.
    template <typename T>
    T& control(const char* name)
    {
        T* found = dialog_->findChild<T*>(QLatin1String(name));
        if (!found)
            throw std::runtime_error(std::string("no control ") + name);
        return *found;
    }
    QLineEdit& text(const char* name) { return control<QLineEdit>(name); }
    QPushButton& button(const char* name) { return control<QPushButton>(name); }
    QString commandLine() { return text("txtCommandLine").text(); }
    // Marked as the game's own: bold, with its Use Global button to give it back.
    bool marked(const char* controlName, const char* buttonName)
    {
        // Tests two signs of an own value against each other and returns the first, so an
        // EXPECT_FALSE on the result also shows that the button is disabled.
        const bool bold = control<QWidget>(controlName).font().bold();
        EXPECT_EQ(bold, button(buttonName).isEnabled()) << controlName;
        return bold;
    }
    // Relies on the click selecting the text of a box that had no focus, so that the typed keys
    // replace it: 320 becomes 640.
    void retype(const char* name, const QString& typed)
    {
        QLineEdit& box = text(name);
        QTest::mouseClick(&box, Qt::LeftButton);
        QTest::keyClicks(&box, typed);
    }

    test::TempDir programDir_;
    test::ScriptedMessageBox messages_;
    test::ScriptedFileOpenDialog fileDialog_;
    test::RecordingProgramStarter starter_;
    Services services_{messages_, fileDialog_, starter_, programDir_.path()};
    OptionsRecord global_ = test::defaultsRecord("/GAMES/ARVOLINE.EXE");
    QWidget caller_;
    // Declared last, so the dialog is destroyed before the caller, the global record and the
    // services it was given.
    std::unique_ptr<frmGameOptions> dialog_;
};

// The sound card and int numbers are list index plus one: index 59 of cboInt gives -int 60.
const QString kGlobalLine = QStringLiteral(
    "/games/arvoline.exe Rocket.gcs -NOJOY -RX 320 -RY 240 -REGSPEED 15000 -r 22050 -soundcard 2 -frame 1 -int 60");

TEST_F(FrmGameOptionsTest, ShowsTheGlobalValuesUntilChangedAndTheCommandLineFollowsEveryChange)
{
    open();
    EXPECT_EQ(dialog_->windowTitle(), "Game Options - Rocket.gcs");
    EXPECT_EQ(text("txtCommandLine").accessibleName(), "Command Line");
    EXPECT_TRUE(text("txtCommandLine").isReadOnly());
    EXPECT_EQ(dialog_->findChild<QLineEdit*>(QStringLiteral("txtPath")), nullptr);
    EXPECT_EQ(text("txtRx").text(), "320");
    EXPECT_EQ(commandLine(), kGlobalLine);
    EXPECT_FALSE(marked("txtRx", "cmdUseGlobalRx"));
    EXPECT_FALSE(button("cmdUseGlobalAll").isEnabled());
    EXPECT_EQ(button("cmdUseGlobalRx").accessibleName(), "Use Global for Horizontal Resolution");
    EXPECT_EQ(button("cmdUseGlobalJoy").accessibleName(), "Use Global for Joystic");
    EXPECT_EQ(button("cmdUseGlobalRegSpeed").accessibleName(), "Use Global for Reg Speed");

    retype("txtRx", QStringLiteral("640"));
    EXPECT_TRUE(marked("txtRx", "cmdUseGlobalRx"));
    EXPECT_EQ(commandLine(),
              "/games/arvoline.exe Rocket.gcs -NOJOY -RX 640 -RY 240 -REGSPEED 15000 -r 22050 "
              "-soundcard 2 -frame 1 -int 60");
    QTest::mouseClick(&control<QCheckBox>("chkVsync"), Qt::LeftButton);
    control<QComboBox>("cboSoundCard").setCurrentIndex(3);
    EXPECT_TRUE(marked("chkVsync", "cmdUseGlobalVsync"));
    EXPECT_TRUE(marked("cboSoundCard", "cmdUseGlobalSoundCard"));
    EXPECT_FALSE(marked("cboInt", "cmdUseGlobalInt"));
    EXPECT_EQ(commandLine(),
              "/games/arvoline.exe Rocket.gcs -VSYNC -NOJOY -RX 640 -RY 240 -REGSPEED 15000 -r 22050 "
              "-soundcard 4 -frame 1 -int 60");
    // own() keeps a list's index as text, so the fourth sound card is "3" here while its switch
    // reads 4. Untouched fields are absent, not copied from the global record.
    EXPECT_EQ(dialog_->own(), (OwnSwitches{{{Field::Rx, "640"}, {Field::Vsync, "1"}, {Field::SoundCard, "3"}}}));
}

// An own value is told by its presence, not by a difference: 320 typed over the global 320 leaves
// the command line as it was but still enters Rx in own().
TEST_F(FrmGameOptionsTest, AValueSetEqualToTheGlobalOneStaysTheGamesOwn)
{
    open();
    retype("txtRx", QStringLiteral("320"));
    EXPECT_TRUE(marked("txtRx", "cmdUseGlobalRx"));
    EXPECT_EQ(commandLine(), kGlobalLine);
    QTest::keyClick(dialog_.get(), Qt::Key_Return);
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_EQ(dialog_->own(), (OwnSwitches{{{Field::Rx, "320"}}}));
}

TEST_F(FrmGameOptionsTest, UseGlobalTakesAwayOnlyItsFieldAndUseGlobalForAllEveryOne)
{
    // Int 9 is the tenth list entry, so it gives -int 10 below until Use Global for All brings
    // back index 59.
    open(OwnSwitches{{{Field::Rx, "640"}, {Field::Vsync, "1"}, {Field::Int, "9"}}});
    EXPECT_EQ(text("txtRx").text(), "640");
    EXPECT_TRUE(control<QCheckBox>("chkVsync").isChecked());
    EXPECT_EQ(control<QComboBox>("cboInt").currentIndex(), 9);
    EXPECT_TRUE(marked("txtRx", "cmdUseGlobalRx"));

    QTest::mouseClick(&button("cmdUseGlobalRx"), Qt::LeftButton);
    EXPECT_EQ(text("txtRx").text(), "320");
    EXPECT_FALSE(marked("txtRx", "cmdUseGlobalRx"));
    EXPECT_TRUE(marked("chkVsync", "cmdUseGlobalVsync"));
    EXPECT_EQ(dialog_->own(), (OwnSwitches{{{Field::Vsync, "1"}, {Field::Int, "9"}}}));
    EXPECT_EQ(commandLine(),
              "/games/arvoline.exe Rocket.gcs -VSYNC -NOJOY -RX 320 -RY 240 -REGSPEED 15000 -r 22050 "
              "-soundcard 2 -frame 1 -int 10");

    QTest::mouseClick(&button("cmdUseGlobalAll"), Qt::LeftButton);
    EXPECT_TRUE(dialog_->own().empty());
    EXPECT_FALSE(control<QCheckBox>("chkVsync").isChecked());
    EXPECT_EQ(control<QComboBox>("cboInt").currentIndex(), 59);
    EXPECT_EQ(commandLine(), kGlobalLine);
    EXPECT_FALSE(button("cmdUseGlobalAll").isEnabled());
}

TEST_F(FrmGameOptionsTest, AStoredValueNoControlCanShowIsDropped)
{
    // 999 lies past the end of the list and 7 is no check-box state, so both leave own() and the
    // list shows the global index 59. The valid Ry beside them stays.
    open(OwnSwitches{{{Field::Int, "999"}, {Field::Joy, "7"}, {Field::Ry, "480"}}});
    EXPECT_EQ(dialog_->own(), (OwnSwitches{{{Field::Ry, "480"}}}));
    EXPECT_EQ(control<QComboBox>("cboInt").currentIndex(), 59);
}

TEST_F(FrmGameOptionsTest, CancelAndEscapeEndItRejected)
{
    for (const bool escape : {false, true}) {
        open();
        retype("txtRy", QStringLiteral("480"));
        if (escape)
            QTest::keyClick(dialog_.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(&button("cmdCancel"), Qt::LeftButton);
        // A QDialog's result is Rejected from the start, so it is the hidden window that shows the
        // key or button ended the dialog.
        EXPECT_EQ(dialog_->result(), QDialog::Rejected) << escape;
        EXPECT_FALSE(dialog_->isVisible()) << escape;
    }
}

}  // namespace
}  // namespace vdz
