/*
 * Runs the real frmOptions window against an options file in a temporary folder and checks what it
 * loads, what its boxes let in, and what OK or leaving does to the file. A typical test stores
 * bytes or a record, calls open(), acts through simulated mouse and keys, then compares the file
 * and the recorded messages. The dialog's closing also reaches Caller, whose catalog session reads
 * the file again, so a test can see what the catalog would use. The outcome of OK comes later than
 * the key or click, so a test presses it through ok() or waits for the messages itself.
 */
#include "options_dialog/frm_options.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <variant>

#include "catalog/collection/catalog_session.h"
#include "options/emulator.h"
#include "options/options_file.h"
#include "platform/os/ascii.h"
#include "platform/qt/services.h"
#include "qstring_printer.h"
#include "recording_program_starter.h"
#include "sample_options.h"
#include "scanned_folder.h"
#include "scripted_file_open_dialog.h"
#include "scripted_message_box.h"
#include "stand_in.h"
#include "temp_dir.h"

namespace vdz {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using test::defaultsRecord;
using test::kDefaultSwitches;

// These are compared whole with the recorded messages, so they must match the dialog's texts
// letter for letter, down to the missing blank after "loading options." in kLoadError.
const QString kOnlyNumbers = QStringLiteral("Please enter only numbers");
const QString kRegSpeedRange = QStringLiteral("RegSpeed Value is between 500 and 2147483647");
const QString kLoadError = QStringLiteral("Error in loading options.Default options will be loaded instead");
const QString kFindPath = QStringLiteral("Please find where the path of arvoline games is:");

// The dialog's caller, as the catalog window is one: a window for the load's
// messages to sit over, and a catalog session that reads the file again
// (GetPath, then GetOptions) when the dialog tells it has closed, and answers
// the emulator test it asks for (the catalog's controller answers it off the
// window's thread).
class Caller : public QWidget {
public:
    explicit Caller(const fs::path& programDir) : programDir_(programDir), session_(folder_) {}

    // Must be called before the dialog closes, or the session misses the signal. The slot keeps to
    // the session's order: the path first, then the answers to its emulator tests, then the
    // switches.
    void hear(frmOptions& dialog)
    {
        QObject::connect(&dialog, &frmOptions::closed, this, [this] {
            session_.readPath(CatalogSession::readOptions(programDir_));
            // Asks again after every answer and ends when the session has no further file to test.
            // The answers are given at once here, so the session is up to date when the closed
            // signal returns.
            while (const std::optional<std::string> file = session_.testWanted())
                session_.tested(Emulator::isEmulatorFile(*file));
            session_.readSwitches();
        });
    }
    const std::string& gameDirectory() const { return session_.gameDirectory(); }
    const std::string& switchString() const { return session_.switchString(); }

private:
    fs::path programDir_;
    // Stands before session_, which is constructed from it and destroyed ahead of it.
    test::ScannedFolder folder_;
    CatalogSession session_;
};

// Gives every test its own temporary folders and scripted services. gtest builds a new fixture for
// each TEST_F, so recorded messages and files carry over between the rounds of one test but not
// between tests.
class FrmOptionsTest : public ::testing::Test {
protected:
    fs::path optionsFile() const { return programDir / "options.arv"; }

    // Replaces the whole file. Bytes{} leaves an existing file of zero bytes, which is a different
    // start from having no file at all.
    void store(const Bytes& bytes) const
    {
        std::ofstream out(optionsFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Encodes the record over nothing, so the file ends with the record and holds no older tail.
    void store(const OptionsRecord& record) const { store(OptionsFormat::overlay({}, record)); }

    // A file that cannot be opened reads as empty too, so stored().empty() alone does not show
    // that the file exists.
    Bytes stored() const
    {
        std::ifstream in(optionsFile(), std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Reads through the program's own checked reader, so a test can compare a saved file by value.
    // Gives nothing when the file cannot be opened.
    std::optional<OptionsRecord> storedRecord() const
    {
        OptionsFile file;
        if (!file.open(optionsFile()))
            return std::nullopt;
        return file.readChecked();
    }

    // The emulator's full path in a folder whose name mixes letter case.
    std::string installEmulator() const
    {
        // The mixed case makes a change of letter case visible: a saved path comes out in upper
        // case and so differs from the one on disk. A folder that exists already is no error.
        fs::create_directories(emulatorDir / "MixedCase");
        return test::StandIn::install(emulatorDir / "MixedCase").string();
    }

    // Constructs the dialog (its load), shows it and waits until it has the focus.
    std::unique_ptr<frmOptions> open()
    {
        // The file is read here, before the dialog is constructed, so a test must store it before
        // it calls open(). Messages about a bad load are recorded by the time open() returns.
        auto dialog = std::make_unique<frmOptions>(services, OptionsLoad::read(services.programDir), &catalog);
        catalog.hear(*dialog);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        if (!QTest::qWaitForWindowActive(dialog.get()))
            throw std::runtime_error("the dialog did not become active");
        return dialog;
    }

    // Static, so that lambdas without a capture, such as those in a table of cases, can use it on
    // the dialog they are handed. A wrong name or type throws and tells the name.
    template <typename T>
    static T& control(QWidget& dialog, const char* name)
    {
        T* found = dialog.findChild<T*>(QLatin1String(name));
        if (!found)
            throw std::runtime_error(std::string("no control ") + name);
        return *found;
    }
    static QLineEdit& text(QWidget& d, const char* name) { return control<QLineEdit>(d, name); }
    static QCheckBox& check(QWidget& d, const char* name) { return control<QCheckBox>(d, name); }
    static QComboBox& list(QWidget& d, const char* name) { return control<QComboBox>(d, name); }
    static QPushButton& button(QWidget& d, const char* name) { return control<QPushButton>(d, name); }

    // OK, by `press`: its save answers off the window's thread, so this waits
    // until the dialog has closed or told why it stays.
    void ok(const frmOptions& dialog, const std::function<void()>& press)
    {
        // Counted before the press, so a message shown during the press itself ends the wait as
        // well. The wait gives up after five seconds without failing the test; the checks after
        // ok() have to tell whether the dialog closed.
        const qsizetype told = messages.texts.size();
        press();
        (void)QTest::qWaitFor([&] { return !dialog.isVisible() || messages.texts.size() > told; }, 5000);
    }

    // Clicks into a text box and types over its (selected) text.
    static void retype(QLineEdit& box, const QString& typed)
    {
        QTest::mouseClick(&box, Qt::LeftButton);
        // keyClicks with an empty text sends no key at all, so Backspace has to remove the
        // selected text.
        if (typed.isEmpty())
            QTest::keyClick(&box, Qt::Key_Backspace);
        else
            QTest::keyClicks(&box, typed);
    }

    // Gives an empty name when no widget has the focus, so a comparison fails instead of reading
    // through a null pointer.
    static QString focusName()
    {
        const QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QString();
    }

    test::TempDir programDir;
    test::TempDir emulatorDir;
    test::ScriptedMessageBox messages;
    test::ScriptedFileOpenDialog fileDialog;
    test::RecordingProgramStarter starter;
    // Built from the members above it, so those must stay declared before it.
    Services services{messages, fileDialog, starter, programDir.path()};
    Caller catalog{programDir.path()};
};

// An empty file counts as a fresh start, not as a damaged one: it gives the same defaults as a
// rejected file, but no message.
TEST_F(FrmOptionsTest, EmptyFileShowsTheDefaultsWithoutAMessage)
{
    store(Bytes{});
    auto dialog = open();

    const std::pair<const char*, QString> texts[] = {{"txtVSync", "Screen Synchronization Disabled"},
                                                     {"txtJoystic", "Joystic Disabled"},
                                                     {"txtPath", ""},
                                                     {"txtRx", "320"},
                                                     {"txtRy", "240"},
                                                     {"txtRegSpeed", "15000"}};
    for (const auto& [name, expected] : texts)
        EXPECT_EQ(text(*dialog, name).text(), expected) << name;
    // These are the shown texts, not the indexes that the file holds: index 59 of cboInt reads 60,
    // because that list starts at 1.
    const std::pair<const char*, QString> lists[] = {
        {"cboSampleRate", "22050"}, {"cboSoundCard", "Sound Blaster"}, {"cboFrames", "1"}, {"cboInt", "60"}};
    for (const auto& [name, expected] : lists)
        EXPECT_EQ(list(*dialog, name).currentText(), expected) << name;
    for (const char* name : {"chkNordtsc", "chkVsync", "chkJoy"})
        EXPECT_EQ(check(*dialog, name).checkState(), Qt::Unchecked) << name;
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(FrmOptionsTest, ListsHoldTheirFixedEntriesInOrder)
{
    auto dialog = open();
    const struct {
        const char* name;
        int count;
        QString first;
        QString last;
    } cases[] = {
        {"cboFrames", 10, "1", "10"},
        {"cboSampleRate", 3, "11025", "44100"},
        {"cboSoundCard", 8, "Silence", "Ensoniq Sound Scape"},
        {"cboInt", 500, "1", "500"},
    };
    for (const auto& c : cases) {
        const QComboBox& box = list(*dialog, c.name);
        EXPECT_EQ(box.count(), c.count) << c.name;
        EXPECT_EQ(box.itemText(0), c.first) << c.name;
        EXPECT_EQ(box.itemText(box.count() - 1), c.last) << c.name;
        EXPECT_FALSE(box.isEditable()) << c.name;
    }
    // The count and the two ends would miss a wrong text in between, so one middle entry is
    // checked as well.
    EXPECT_EQ(list(*dialog, "cboSoundCard").itemText(4), "Ultrasound Nax (CS4231 Codec)");
}

TEST_F(FrmOptionsTest, FocusStartsOnNordtscAndTabFollowsTheOrder)
{
    auto dialog = open();
    // The first name is repeated at the end, so the thirteen Tabs also show that the order wraps
    // round. The two status boxes are not in the list: a Tab that stopped at one would shift every
    // later comparison.
    const char* order[] = {"chkNordtsc",    "chkVsync",     "chkJoy",    "txtPath", "txtRx", "txtRy",     "txtRegSpeed",
                           "cboSampleRate", "cboSoundCard", "cboFrames", "cboInt",  "cmdOK", "cmdCancel", "chkNordtsc"};
    EXPECT_EQ(focusName(), order[0]);
    for (std::size_t i = 1; i < std::size(order); ++i) {
        // The key goes to whatever has the focus now, so one wrong stop is followed from there and
        // not hidden by a forced focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(focusName(), order[i]) << "after " << order[i - 1];
    }
    for (const char* status : {"txtVSync", "txtJoystic"}) {
        EXPECT_FALSE(text(*dialog, status).isEnabled()) << status;
        EXPECT_TRUE(text(*dialog, status).isReadOnly()) << status;
        EXPECT_EQ(text(*dialog, status).focusPolicy(), Qt::NoFocus) << status;
    }
}

TEST_F(FrmOptionsTest, StatusTextsFollowClicksAndKeys)
{
    auto dialog = open();
    const struct {
        const char* box;
        const char* status;
        QString on;
        QString off;
    } cases[] = {
        {"chkVsync", "txtVSync", "Screen Synchronization Enabled", "Screen Synchronization Disabled"},
        {"chkJoy", "txtJoystic", "Joystic Enabled", "Joystic Disabled"},
    };
    for (const auto& c : cases) {
        QCheckBox& box = check(*dialog, c.box);
        QTest::mouseClick(&box, Qt::LeftButton);
        EXPECT_EQ(text(*dialog, c.status).text(), c.on) << c.box;
        QTest::mouseClick(&box, Qt::LeftButton);
        EXPECT_EQ(text(*dialog, c.status).text(), c.off) << c.box;
        // The two clicks have brought the box back to off, so the "on" text after this key shows
        // that the keyboard updates the status as the mouse does.
        QTest::keyClick(&box, Qt::Key_Space);
        EXPECT_EQ(text(*dialog, c.status).text(), c.on) << c.box;
    }
}

TEST_F(FrmOptionsTest, StoredStatesShowWithTheirStatusTexts)
{
    // State 2 is the grey one, and its status reads Disabled: of the three states, checked alone
    // counts as enabled. The stored path leads to no emulator, yet loading it brings no message;
    // the path is judged on OK.
    const struct {
        std::int16_t vsync;
        std::int16_t joy;
        Qt::CheckState vsyncState;
        Qt::CheckState joyState;
        QString vsyncText;
        QString joyText;
    } cases[] = {
        {1, 0, Qt::Checked, Qt::Unchecked, "Screen Synchronization Enabled", "Joystic Disabled"},
        {0, 1, Qt::Unchecked, Qt::Checked, "Screen Synchronization Disabled", "Joystic Enabled"},
        {2, 2, Qt::PartiallyChecked, Qt::PartiallyChecked, "Screen Synchronization Disabled", "Joystic Disabled"},
    };
    for (const auto& c : cases) {
        OptionsRecord record = defaultsRecord("/NOWHERE/ARVOLINE.EXE");
        record.Vsync = c.vsync;
        record.Joy = c.joy;
        store(record);
        auto dialog = open();
        EXPECT_EQ(check(*dialog, "chkVsync").checkState(), c.vsyncState) << c.vsync;
        EXPECT_EQ(check(*dialog, "chkJoy").checkState(), c.joyState) << c.joy;
        EXPECT_EQ(text(*dialog, "txtVSync").text(), c.vsyncText) << c.vsync;
        EXPECT_EQ(text(*dialog, "txtJoystic").text(), c.joyText) << c.joy;
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    }
}

TEST_F(FrmOptionsTest, GreyedBoxTurnsCheckedOnClickAndNeverGreyAgain)
{
    OptionsRecord record = defaultsRecord("/NOWHERE/ARVOLINE.EXE");
    record.Nordtsc = 2;
    store(record);
    auto dialog = open();
    QCheckBox& box = check(*dialog, "chkNordtsc");
    ASSERT_EQ(box.checkState(), Qt::PartiallyChecked);

    // A plain Qt tristate box goes from unchecked to grey, which would make the third entry
    // PartiallyChecked. This order holds if the box loses its third state once a click has taken
    // it out of grey.
    const Qt::CheckState afterEachClick[] = {Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked};
    for (const Qt::CheckState expected : afterEachClick) {
        QTest::mouseClick(&box, Qt::LeftButton);
        EXPECT_EQ(box.checkState(), expected);
    }
    // A box the file did not grey has no third state at all.
    QCheckBox& plain = check(*dialog, "chkVsync");
    // Three presses are a full round of a tristate box, so a grey state would turn up in one of
    // them.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(&plain, Qt::Key_Space);
        EXPECT_NE(plain.checkState(), Qt::PartiallyChecked);
    }
}

TEST_F(FrmOptionsTest, GreyedStatesAreWrittenBackUnlessChanged)
{
    const std::string emulator = installEmulator();
    // Stored in upper case while the folder on disk is named MixedCase. On a file system that
    // tells case apart, the save goes through if the path check matches names whatever their case.
    OptionsRecord record = defaultsRecord(ascii::toUpper(emulator));
    record.Nordtsc = 2;
    record.Vsync = 2;
    record.Joy = 2;
    store(record);
    auto dialog = open();
    QTest::mouseClick(&check(*dialog, "chkJoy"), Qt::LeftButton);
    ok(*dialog, [&] { QTest::mouseClick(&button(*dialog, "cmdOK"), Qt::LeftButton); });

    ASSERT_FALSE(dialog->isVisible()) << messages.texts.join('|').toStdString();
    // Nordtsc and Vsync keep their 2, though a grey box gives no switch: the text below has
    // neither -NORDTSC nor -VSYNC. The one click took Joy from grey to checked, which is stored as
    // 1.
    OptionsRecord expected = record;
    expected.Joy = 1;
    // The sound card, frame and int numbers are index plus one behind two blanks, so index 1 gives
    // "-soundcard  2". The sample rate is the list's own text behind a single blank.
    expected.Switches = " -JOY -RX 320 -RY 240 -REGSPEED 15000 -r 22050 -soundcard  2 -frame  1 -int  60";
    EXPECT_EQ(storedRecord(), expected);
}

TEST_F(FrmOptionsTest, StoredFileFillsEveryControl)
{
    // The values sit at the ends of what the controls can show: 7, 9 and 499 are the last indexes
    // of their lists, and RegSpeed is the largest signed 32-bit number.
    OptionsRecord record;
    record.Path = "/EMU/ARVOLINE.EXE";
    record.Nordtsc = 1;
    record.Vsync = 0;
    record.Joy = 1;
    record.Rx = -640;
    record.Ry = 480;
    record.RegSpeed = 2147483647;
    // -1 is a stored "no selection". It is valid, so the list stays without a choice and the file
    // is not rejected.
    record.SampleRate = -1;
    record.SoundCard = 7;
    record.Frames = 9;
    record.Int = 499;
    record.Switches = " dropped on load";
    store(record);
    auto dialog = open();

    EXPECT_EQ(text(*dialog, "txtPath").text(), "/EMU/ARVOLINE.EXE");
    EXPECT_EQ(check(*dialog, "chkNordtsc").checkState(), Qt::Checked);
    EXPECT_EQ(check(*dialog, "chkVsync").checkState(), Qt::Unchecked);
    EXPECT_EQ(check(*dialog, "chkJoy").checkState(), Qt::Checked);
    EXPECT_EQ(text(*dialog, "txtRx").text(), "-640");
    EXPECT_EQ(text(*dialog, "txtRy").text(), "480");
    EXPECT_EQ(text(*dialog, "txtRegSpeed").text(), "2147483647");
    EXPECT_EQ(list(*dialog, "cboSampleRate").currentIndex(), -1);
    EXPECT_EQ(list(*dialog, "cboSoundCard").currentText(), "Ensoniq Sound Scape");
    EXPECT_EQ(list(*dialog, "cboFrames").currentText(), "10");
    EXPECT_EQ(list(*dialog, "cboInt").currentText(), "500");
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(FrmOptionsTest, RejectedFileFallsBackToAllDefaultsWithTheMessage)
{
    // Every value but the faulty one differs from the defaults, so a partial load would show.
    OptionsRecord record;
    record.Path = "/EMU/ARVOLINE.EXE";
    record.Nordtsc = 1;
    record.Vsync = 1;
    record.Joy = 1;
    record.Rx = 640;
    record.Ry = 480;
    record.RegSpeed = 30000;
    record.SampleRate = 2;
    record.SoundCard = 7;
    record.Frames = 5;
    record.Int = 9;
    record.Switches = " -X";
    // Byte offset of the switch length, which follows 44 bytes of other fields and the path's
    // text. The path here has 17 characters, so the offset is 61. It must be worked out anew if
    // the record's layout changes.
    const std::size_t switchLength = 44 + record.Path.size();
    // Changes one field in a copy, so a case has a single fault and the record stays good for the
    // next one.
    auto with = [&record](auto change) {
        OptionsRecord spoiled = record;
        change(spoiled);
        return OptionsFormat::overlay({}, spoiled);
    };
    // Makes faults that a record cannot express, as it holds texts and no lengths of its own.
    // Bytes of 0xff turn a signed length into -1 in either byte order. The patch overwrites in
    // place, so it must end within the encoded bytes.
    auto patched = [&record](std::size_t offset, Bytes patch) {
        Bytes bytes = OptionsFormat::overlay({}, record);
        std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        return bytes;
    };

    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"sound card 12", with([](OptionsRecord& r) { r.SoundCard = 12; })},
        {"negative switch length", patched(switchLength, {0xff, 0xff, 0xff, 0xff})},
        {"check-box state 3", with([](OptionsRecord& r) { r.Vsync = 3; })},
        {"negative path length", patched(0, {0xff, 0xff})},
    };
    for (const auto& c : cases) {
        const Bytes& file = c.file;
        store(file);
        // The recorder is shared by the rounds; without this the second one would find two load
        // messages instead of one.
        messages.texts.clear();

        auto dialog = open();
        EXPECT_EQ(messages.texts, QStringList{kLoadError}) << c.name;
        EXPECT_EQ(messages.parents.value(0), &catalog) << c.name;
        EXPECT_EQ(text(*dialog, "txtPath").text(), "") << c.name;
        EXPECT_EQ(text(*dialog, "txtRx").text(), "320") << c.name;
        EXPECT_EQ(text(*dialog, "txtRy").text(), "240") << c.name;
        EXPECT_EQ(text(*dialog, "txtRegSpeed").text(), "15000") << c.name;
        EXPECT_EQ(text(*dialog, "txtVSync").text(), "Screen Synchronization Disabled") << c.name;
        EXPECT_EQ(text(*dialog, "txtJoystic").text(), "Joystic Disabled") << c.name;
        for (const char* box : {"chkNordtsc", "chkVsync", "chkJoy"})
            EXPECT_EQ(check(*dialog, box).checkState(), Qt::Unchecked) << c.name << " " << box;
        // The default indexes 1, 1, 0 and 59 stand for 22050, Sound Blaster, 1 and 60.
        EXPECT_EQ(list(*dialog, "cboSampleRate").currentIndex(), 1) << c.name;
        EXPECT_EQ(list(*dialog, "cboSoundCard").currentIndex(), 1) << c.name;
        EXPECT_EQ(list(*dialog, "cboFrames").currentIndex(), 0) << c.name;
        EXPECT_EQ(list(*dialog, "cboInt").currentIndex(), 59) << c.name;
        // The file is left for the user to overwrite.
        QTest::mouseClick(&button(*dialog, "cmdCancel"), Qt::LeftButton);
        EXPECT_EQ(stored(), file) << c.name;
    }
}

TEST_F(FrmOptionsTest, TextBoxesSelectAllWhenReachedByTabOrClick)
{
    store(defaultsRecord("/EMU/ARVOLINE.EXE"));
    auto dialog = open();
    const struct {
        const char* box;
        const char* before;  // the control that Tab leaves
    } cases[] = {{"txtPath", "chkJoy"}, {"txtRx", "txtPath"}, {"txtRy", "txtRx"}, {"txtRegSpeed", "txtRy"}};
    for (const auto& c : cases) {
        QLineEdit& box = text(*dialog, c.box);
        QWidget& before = control<QWidget>(*dialog, c.before);
        // Puts the focus on the control just ahead in the Tab order, so that the box gets it from
        // a real Tab key and not from setFocus.
        before.setFocus();
        QTest::keyClick(&before, Qt::Key_Tab);
        ASSERT_TRUE(box.hasFocus()) << c.box;
        EXPECT_EQ(box.selectedText(), box.text()) << c.box << " by Tab";

        // Takes the focus away again, because a click selects the text when it brings the focus,
        // not when the box has it already.
        check(*dialog, "chkNordtsc").setFocus();
        // A click in the middle of the text would put the caret there.
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() / 2, box.height() / 2));
        ASSERT_TRUE(box.hasFocus()) << c.box;
        EXPECT_EQ(box.selectedText(), box.text()) << c.box << " by click";

        // A second click, into a box that has the focus already, places the caret.
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() / 2, box.height() / 2));
        EXPECT_FALSE(box.hasSelectedText()) << c.box;
    }
}

// One key press with its modifiers, for keys that are not typed text. A Step is either this or a
// string typed letter by letter, so a case can mix the two.
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
using Step = std::variant<QString, Key>;

TEST_F(FrmOptionsTest, RegSpeedKeysKeepOutAllButDigitsAndEditing)
{
    // The steps start with "15000" selected. Home drops the selection and puts the caret in front,
    // so "9x9" loses its x to one message and gives 9915000. Home, Right and Delete take out the 5
    // and give 1000. A blank, a minus and a plus bring three messages, one for each key, and the
    // selected text survives them. Pasted text is not held back here: "abc" goes in without a
    // message, and the range test has to deal with it when the focus leaves.
    const struct {
        const char* name;
        std::vector<Step> steps;  // after a click into the box, which selects "15000"
        QString expected;
        QStringList messages;
    } cases[] = {
        {"12a", {QString("12a")}, "12", {kOnlyNumbers}},
        {"letter in the middle", {Key{Qt::Key_Home}, QString("9x9")}, "9915000", {kOnlyNumbers}},
        {"blank and sign", {QString(" -+")}, "15000", {kOnlyNumbers, kOnlyNumbers, kOnlyNumbers}},
        {"Backspace in a full box", {Key{Qt::Key_End}, Key{Qt::Key_Backspace}}, "1500", {}},
        {"Backspace in an empty box, then a digit",
         {Key{Qt::Key_Backspace}, Key{Qt::Key_Backspace}, QString("5")},
         "5",
         {}},
        {"Delete and arrows", {Key{Qt::Key_Home}, Key{Qt::Key_Right}, Key{Qt::Key_Delete}}, "1000", {}},
        {"Ctrl+V of text", {Key{Qt::Key_V, Qt::ControlModifier}}, "abc", {}},
        {"Ctrl+A, Ctrl+X, Ctrl+Z",
         {Key{Qt::Key_A, Qt::ControlModifier}, Key{Qt::Key_X, Qt::ControlModifier},
          Key{Qt::Key_Z, Qt::ControlModifier}},
         "15000",
         {}},
    };
    for (const auto& c : cases) {
        // Set anew in every round, so that no case depends on what an earlier one cut; Ctrl+X
        // overwrites the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
        store(Bytes{});
        messages.texts.clear();
        auto dialog = open();
        QLineEdit& box = text(*dialog, "txtRegSpeed");
        QTest::mouseClick(&box, Qt::LeftButton);
        for (const Step& step : c.steps) {
            if (const auto* typed = std::get_if<QString>(&step))
                QTest::keyClicks(&box, *typed);
            else
                QTest::keyClick(&box, std::get<Key>(step).key, std::get<Key>(step).modifiers);
        }
        EXPECT_EQ(box.text(), c.expected) << c.name;
        EXPECT_EQ(messages.texts, c.messages) << c.name;
    }
}

TEST_F(FrmOptionsTest, RegSpeedRangeIsTestedWhenTheFocusLeaves)
{
    // Both ends belong to the range: 500 and 2147483647 stay, 499 and 2147483648 are refused and
    // the box is emptied. The text is kept as entered, so the zeros in front of 600 remain. "5e3"
    // is refused although it could be read as 5000, so the rule wants plain digits. An empty box
    // passes here without a message.
    const struct {
        QString value;  // typed, or pasted when it holds more than digits
        QString after;
        bool message;
    } cases[] = {
        {"499", "", true}, {"500", "500", false}, {"2147483647", "2147483647", false},         {"2147483648", "", true},
        {"0", "", true},   {"", "", false},       {"00000000000600", "00000000000600", false}, {"12 34", "", true},
        {"5e3", "", true},
    };
    for (const auto& c : cases) {
        store(Bytes{});
        messages.texts.clear();
        auto dialog = open();
        QLineEdit& box = text(*dialog, "txtRegSpeed");
        QTest::mouseClick(&box, Qt::LeftButton);
        // Pasted, because the key filter would hold back the blank of "12 34" and the e of "5e3"
        // before the range test could see them.
        QGuiApplication::clipboard()->setText(c.value);
        // Pasting an empty text would not clear the box, so this case deletes the selected 15000
        // instead.
        if (c.value.isEmpty())
            QTest::keyClick(&box, Qt::Key_Delete);
        else
            QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        // Nothing is judged while the box has the focus: even 499 still stands here, with no
        // message.
        ASSERT_EQ(box.text(), c.value);
        EXPECT_TRUE(messages.texts.isEmpty()) << c.value.toStdString();

        QTest::keyClick(&box, Qt::Key_Tab);
        // The focus moves on even when the value is refused; the user is not held in the box.
        EXPECT_EQ(focusName(), "cboSampleRate");
        EXPECT_EQ(box.text(), c.after) << c.value.toStdString();
        EXPECT_EQ(messages.texts, c.message ? QStringList{kRegSpeedRange} : QStringList{}) << c.value.toStdString();
    }
}

// A real message box takes the activation from the dialog while it is up, so the
// box's focus leaves and comes back as window focus changes.
TEST_F(FrmOptionsTest, RegSpeedRulesHoldWhileARealMessageBoxTakesTheWindow)
{
    QWidget elsewhere;
    elsewhere.show();
    // Captured by reference, because onShow is set before the dialog exists. It gets its value
    // right after open().
    QWidget* dialogWindow = nullptr;
    // Takes the activation away and gives it back within the message, which is what a box opened
    // and closed by the user does to the dialog.
    messages.onShow = [&](const QString&) {
        QApplication::setActiveWindow(&elsewhere);
        QApplication::setActiveWindow(dialogWindow);
    };

    // A withheld letter: one message, and the text and the caret stay.
    store(Bytes{});
    messages.texts.clear();
    auto dialog = open();
    dialogWindow = dialog.get();
    QLineEdit& box = text(*dialog, "txtRegSpeed");
    QTest::mouseClick(&box, Qt::LeftButton);
    QTest::keyClicks(&box, QStringLiteral("12a"));
    // 12 is below 500, so a range test run when the window lost its activation would have emptied
    // the box and added a second message.
    EXPECT_EQ(box.text(), "12");
    EXPECT_EQ(box.cursorPosition(), 2);
    EXPECT_EQ(messages.texts, QStringList{kOnlyNumbers});

    // OK with no emulator path moves the focus out of the box after the path
    // message, before the window manager has given the dialog back its
    // activation: the range rule runs there all the same.
    messages.texts.clear();
    // This time the activation is not given back, so the focus has to move to txtPath while
    // another window is the active one.
    messages.onShow = [&](const QString&) { QApplication::setActiveWindow(&elsewhere); };
    QTest::keyClick(&box, Qt::Key_Return);
    // The path is checked off the window's thread; both messages follow its answer.
    (void)QTest::qWaitFor([&] { return messages.texts.size() >= 2; }, 5000);
    // The dialog must be active again before the focus is asked for, since QApplication reports
    // the focus widget of the active window.
    QApplication::setActiveWindow(dialogWindow);
    // The box still holds 12, so the move to txtPath after the path message brings the range
    // message and empties the box. The order of the two messages is part of the check.
    EXPECT_EQ(messages.texts, (QStringList{kFindPath, kRegSpeedRange}));
    EXPECT_EQ(box.text(), "");
    EXPECT_EQ(focusName(), "txtPath");
    // The callback refers to locals of this test, while messages belongs to the fixture and
    // outlives them.
    messages.onShow = nullptr;
}

TEST_F(FrmOptionsTest, EnterWithABadRegSpeedSavesNothing)
{
    const std::string emulator = installEmulator();
    // The path is valid in every round, so RegSpeed is the one thing in the way. The empty text is
    // refused too: it may be left by Tab, but OK does not save without a number.
    for (const QString& value : {QString("499"), QString("2147483648"), QString()}) {
        store(Bytes{});
        messages.texts.clear();
        auto dialog = open();
        text(*dialog, "txtPath").setText(QString::fromStdString(emulator));
        QLineEdit& box = text(*dialog, "txtRegSpeed");
        retype(box, value);
        ok(*dialog, [&] { QTest::keyClick(&box, Qt::Key_Return); });

        EXPECT_EQ(messages.texts, QStringList{kRegSpeedRange}) << value.toStdString();
        EXPECT_TRUE(dialog->isVisible()) << value.toStdString();
        EXPECT_EQ(focusName(), "txtRegSpeed") << value.toStdString();
        // OK leaves the refused text and the focus in place to be corrected, whereas leaving the
        // box by Tab would have emptied it.
        EXPECT_EQ(box.text(), value);
        EXPECT_TRUE(stored().empty()) << value.toStdString();
    }
}

TEST_F(FrmOptionsTest, BadResolutionIsNamedAndNothingIsSaved)
{
    const std::string emulator = installEmulator();
    const QString rxMessage = QStringLiteral("Horizontal Resolution must be a number from -32768 to 32767");
    const QString ryMessage = QStringLiteral("Vertical Resolution must be a number from -32768 to 32767");
    // 32768 and -32769 lie one past the 16-bit range, and 32767.5 rounds to the even 32768, so it
    // is out as well. 1e9 is a number but far too large; nan and inf are refused too. A comma is
    // accepted neither as a decimal sign in "320,5" nor between thousands in "1,024". The message
    // names the box at fault, so the cases cover both boxes.
    const struct {
        const char* box;
        QString value;
        QString message;
    } cases[] = {
        {"txtRx", "abc", rxMessage},    {"txtRx", "", rxMessage},      {"txtRx", "32768", rxMessage},
        {"txtRx", "-32769", rxMessage}, {"txtRx", "320,5", rxMessage}, {"txtRy", "32767.5", ryMessage},
        {"txtRy", "nan", ryMessage},    {"txtRy", "inf", ryMessage},   {"txtRy", "1e9", ryMessage},
        {"txtRx", "1,024", rxMessage},
    };
    for (const auto& c : cases) {
        store(Bytes{});
        messages.texts.clear();
        auto dialog = open();
        text(*dialog, "txtPath").setText(QString::fromStdString(emulator));
        retype(text(*dialog, c.box), c.value);
        ok(*dialog, [&] { QTest::mouseClick(&button(*dialog, "cmdOK"), Qt::LeftButton); });

        EXPECT_EQ(messages.texts, QStringList{c.message}) << c.box << " " << c.value.toStdString();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(focusName(), c.box);
        EXPECT_EQ(text(*dialog, c.box).text(), c.value);
        // The file held no bytes before OK, so a single byte now would mean that part of a record
        // was written.
        EXPECT_TRUE(stored().empty()) << c.box << " " << c.value.toStdString();
    }
}

TEST_F(FrmOptionsTest, ResolutionsAreRoundedHalfToEvenWhileTheSwitchesKeepTheTexts)
{
    const std::string emulator = installEmulator();
    // A half goes to the even neighbour: 320.5 to 320, 321.5 to 322, 239.5 to 240 and -0.5 to 0.
    // The range is tested on the rounded value, so -32768.5 passes as -32768, and 32767.4 passes
    // as 32767. Zeros in front, blanks around the number and an exponent are accepted: " 1.5e2 "
    // is stored as 150.
    const struct {
        QString rx;
        QString ry;
        std::int16_t storedRx;
        std::int16_t storedRy;
    } cases[] = {
        {"320.5", "239.5", 320, 240},
        {"321.5", "-0.5", 322, 0},
        {"0320", " 1.5e2 ", 320, 150},
        {"-32768.5", "32767.4", -32768, 32767},
    };
    for (const auto& c : cases) {
        store(Bytes{});
        messages.texts.clear();
        auto dialog = open();
        text(*dialog, "txtPath").setText(QString::fromStdString(emulator));
        retype(text(*dialog, "txtRx"), c.rx);
        retype(text(*dialog, "txtRy"), c.ry);
        ok(*dialog, [&] { QTest::mouseClick(&button(*dialog, "cmdOK"), Qt::LeftButton); });
        ASSERT_FALSE(dialog->isVisible()) << messages.texts.join('|').toStdString();

        const auto record = storedRecord();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->Rx, c.storedRx) << c.rx.toStdString();
        EXPECT_EQ(record->Ry, c.storedRy) << c.ry.toStdString();
        // The switches carry the text as typed, blanks included, so the third case has two blanks
        // on either side of 1.5e2. The record's numbers and its switches may therefore differ.
        const std::string typed = " -RX " + c.rx.toStdString() + " -RY " + c.ry.toStdString() + " -REGSPEED 15000 ";
        EXPECT_NE(record->Switches.find(typed), std::string::npos) << record->Switches;
    }
}

TEST_F(FrmOptionsTest, OkWithAnEmptyPathBrowsesThenSavesTheFile)
{
    store(Bytes{});
    const std::string emulator = installEmulator();
    fileDialog.answers = {QString::fromStdString(emulator)};
    auto dialog = open();
    QLineEdit& path = text(*dialog, "txtPath");

    // Enter in another box acts as OK. With no path, this first OK tells the user, browses and
    // fills the box, but leaves the file alone.
    ok(*dialog, [&] { QTest::keyClick(&text(*dialog, "txtRx"), Qt::Key_Return); });
    EXPECT_EQ(messages.texts, QStringList{kFindPath});
    ASSERT_EQ(fileDialog.requests.size(), 1);
    EXPECT_EQ(fileDialog.requests[0].filter, "Arvoline.exe |arvoline.exe");
    EXPECT_EQ(fileDialog.requests[0].flags, FileOpenDialog::kPathMustExist | FileOpenDialog::kExplorer);
    EXPECT_EQ(fileDialog.parents[0], dialog.get());
    EXPECT_EQ(path.text().toStdString(), emulator);
    EXPECT_TRUE(path.hasFocus());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(stored().empty());

    // Saving takes this second OK. The message and request counts below stay at one, so the path
    // chosen by browsing passed the check without more questions.
    ok(*dialog, [&] { QTest::keyClick(&path, Qt::Key_Return); });
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(fileDialog.requests.size(), 1);

    const std::string upper = ascii::toUpper(emulator);
    const OptionsRecord expected = defaultsRecord(upper);
    EXPECT_EQ(stored(), OptionsFormat::overlay({}, expected));
    // 52 bytes of fixed fields, the path's text, and the 81 characters of the default switches, in
    // which the list numbers stand behind two blanks.
    EXPECT_EQ(stored().size(), 52 + upper.size() + 81);
    // The catalog window has re-read the file on the way out.
    EXPECT_EQ(catalog.gameDirectory(), upper.substr(0, upper.size() - 12));
    // The file was empty until OK, so finding these switches in the session shows that it read the
    // file after the save and not before.
    EXPECT_EQ(catalog.switchString(), kDefaultSwitches);

    // Opened again, the path reads back upper-cased.
    auto again = open();
    EXPECT_EQ(text(*again, "txtPath").text().toStdString(), upper);
}

TEST_F(FrmOptionsTest, FailedPathCheckSelectsThePathWhenBrowsingIsCancelled)
{
    store(Bytes{});
    auto dialog = open();
    QLineEdit& path = text(*dialog, "txtPath");
    // A path that leads to no file is treated like an empty one: the same message, then the browse
    // dialog.
    path.setText(QStringLiteral("/no/such/arvoline.exe"));
    ok(*dialog, [&] { QTest::mouseClick(&button(*dialog, "cmdOK"), Qt::LeftButton); });

    EXPECT_EQ(messages.texts, QStringList{kFindPath});
    ASSERT_EQ(fileDialog.requests.size(), 1);
    // The browse dialog starts from the path in the box.
    EXPECT_EQ(fileDialog.requests[0].startAt, QStringLiteral("/no/such/arvoline.exe"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(path.hasFocus());
    // No answer was given in the browse dialog, so the path stays as it was. It is selected whole,
    // and typing would replace it.
    EXPECT_EQ(path.selectedText(), "/no/such/arvoline.exe");
    EXPECT_TRUE(stored().empty());
}

TEST_F(FrmOptionsTest, DoubleClickOnThePathBrowses)
{
    const std::string emulator = installEmulator();
    // An empty answer is a cancelled browse: the old path stays in the box, and no message
    // appears.
    const struct {
        QString answer;
        QString expected;
    } cases[] = {{QString::fromStdString(emulator), QString::fromStdString(emulator)}, {"", "/OLD/ARVOLINE.EXE"}};
    for (const auto& c : cases) {
        store(defaultsRecord("/OLD/ARVOLINE.EXE"));
        fileDialog.requests.clear();
        fileDialog.answers = {c.answer};
        auto dialog = open();
        QLineEdit& path = text(*dialog, "txtPath");
        QTest::mouseDClick(&path, Qt::LeftButton);
        ASSERT_EQ(fileDialog.requests.size(), 1);
        EXPECT_EQ(fileDialog.requests[0].filter, "Arvoline.exe |arvoline.exe");
        EXPECT_EQ(path.text(), c.expected);
        EXPECT_TRUE(messages.texts.isEmpty());
    }
}

TEST_F(FrmOptionsTest, EveryWayOutWithoutOkKeepsTheFileAndRefreshesTheCatalog)
{
    const std::string emulator = installEmulator();
    const std::string upper = ascii::toUpper(emulator);
    // The file is made so that a save would show: the switches " -stored" are not what the
    // controls would produce, and four more bytes follow the record. The load accepts such a tail
    // without a message.
    Bytes bytes = OptionsFormat::overlay({}, defaultsRecord(upper, " -stored"));
    bytes.insert(bytes.end(), {'t', 'a', 'i', 'l'});

    const struct {
        const char* name;
        std::function<void(frmOptions&)> leave;
    } cases[] = {
        {"Cancel button", [](frmOptions& d) { QTest::mouseClick(&button(d, "cmdCancel"), Qt::LeftButton); }},
        {"Escape", [](frmOptions& d) { QTest::keyClick(&text(d, "txtRx"), Qt::Key_Escape); }},
        {"close box", [](frmOptions& d) { d.close(); }},
    };
    for (const auto& c : cases) {
        store(bytes);
        auto dialog = open();
        // Unsaved changes are made before leaving, so an unchanged file shows that they were
        // dropped and not that there was nothing to write.
        retype(text(*dialog, "txtRx"), "999");
        QTest::mouseClick(&check(*dialog, "chkVsync"), Qt::LeftButton);
        c.leave(*dialog);

        EXPECT_FALSE(dialog->isVisible()) << c.name;
        EXPECT_EQ(dialog->result(), QDialog::Rejected) << c.name;
        EXPECT_EQ(stored(), bytes) << c.name;
        // The folder is the path without its last 12 characters, the length of ARVOLINE.EXE, and
        // keeps its slash: /GAMES/ARVOLINE.EXE would give /GAMES/.
        EXPECT_EQ(catalog.gameDirectory(), upper.substr(0, upper.size() - 12)) << c.name;
        EXPECT_EQ(catalog.switchString(), " -stored") << c.name;
        EXPECT_TRUE(messages.texts.isEmpty()) << c.name;
    }
}

TEST_F(FrmOptionsTest, SavingOverALongerFileKeepsItsTail)
{
    const std::string emulator = installEmulator();
    // The stored path is 44 characters longer than the one saved below, while the new switches
    // gain the 9 characters of " -NORDTSC". The new record thus ends 35 bytes before the old file
    // does.
    Bytes prior = OptionsFormat::overlay({}, defaultsRecord(ascii::toUpper(emulator) + "/../" + std::string(40, 'X')));
    store(prior);
    auto dialog = open();
    EXPECT_TRUE(messages.texts.isEmpty());
    text(*dialog, "txtPath").setText(QString::fromStdString(emulator));
    list(*dialog, "cboSampleRate").setCurrentIndex(2);
    QTest::mouseClick(&check(*dialog, "chkNordtsc"), Qt::LeftButton);
    ok(*dialog, [&] { QTest::mouseClick(&button(*dialog, "cmdOK"), Qt::LeftButton); });
    ASSERT_FALSE(dialog->isVisible()) << messages.texts.join('|').toStdString();

    OptionsRecord expected =
        defaultsRecord(ascii::toUpper(emulator),
                       " -NORDTSC -NOJOY -RX 320 -RY 240 -REGSPEED 15000 -r 44100 -soundcard  2 -frame  1 -int  60");
    expected.Nordtsc = 1;
    expected.SampleRate = 2;
    // Saving writes over the start of the file and does not cut it, so the last 35 bytes of the
    // prior contents must still be there. The reader ignores them, as the next check shows.
    EXPECT_EQ(stored(), OptionsFormat::overlay(prior, expected));
    EXPECT_EQ(storedRecord(), expected);
}

TEST_F(FrmOptionsTest, OptionsFileThatCannotBeOpenedIsToldAndNotSaved)
{
    fs::create_directory(optionsFile());  // a folder where the file should be
    const std::string emulator = installEmulator();
    auto dialog = open();
    // The load message names the file and the system's reason, here EISDIR, and the dialog still
    // opens with the defaults.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains(QString::fromStdString(optionsFile().string())))
        << messages.texts[0].toStdString();
    EXPECT_TRUE(messages.texts[0].contains(QString::fromLocal8Bit(std::strerror(EISDIR))))
        << messages.texts[0].toStdString();
    EXPECT_EQ(text(*dialog, "txtRx").text(), "320");

    text(*dialog, "txtPath").setText(QString::fromStdString(emulator));
    ok(*dialog, [&] { QTest::mouseClick(&button(*dialog, "cmdOK"), Qt::LeftButton); });
    // The load failed earlier, and OK tries the same name again: a second message appears and the
    // dialog stays open with its entries.
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_TRUE(messages.texts[1].contains("cannot be saved")) << messages.texts[1].toStdString();
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(FrmOptionsTest, AnOptionsFileReplacedByAStrangersLinkWhileOpenIsNotSavedThrough)
{
    // Giving a file to another user takes root's rights, so other users skip the test instead of
    // failing at chown.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file away";
    const std::string emulator = installEmulator();
    store(defaultsRecord(emulator));
    const fs::path foreign = emulatorDir / "foreign.arv";
    const Bytes foreignBytes = {'n', 'o', 't', ' ', 'y', 'o', 'u', 'r', 's'};
    {
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the file changes its owner.
        std::ofstream(foreign, std::ios::binary).write("not yours", 9);
    }
    ASSERT_EQ(::chown(foreign.c_str(), 4242, 4242), 0);
    auto dialog = open();
    // Swapped after the load, when the dialog has read a good file already. A check made at load
    // time alone would miss this, so the owner must be looked at when saving.
    fs::remove(optionsFile());
    fs::create_symlink(foreign, optionsFile());

    ok(*dialog, [&] { QTest::mouseClick(&button(*dialog, "cmdOK"), Qt::LeftButton); });

    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("belongs to another user")) << messages.texts[0].toStdString();
    EXPECT_TRUE(dialog->isVisible());
    // Reads the link's target directly, to show that nothing was written through the link.
    std::ifstream in(foreign, std::ios::binary);
    EXPECT_EQ(Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), foreignBytes);
}

TEST_F(FrmOptionsTest, FailedWriteIsToldAndKeepsTheDialogAndTheFile)
{
    const std::string emulator = installEmulator();
    store(Bytes{});
    auto dialog = open();
    text(*dialog, "txtPath").setText(QString::fromStdString(emulator));
    retype(text(*dialog, "txtRx"), "800");

    // A file-size limit stands in for a full disk; the write must not get past it.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ ends the process by default. Once it is ignored, a write past the limit fails with
    // EFBIG, which is the reason the message must carry.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    // Lowers the soft limit and keeps the hard one, so a process without special rights can raise
    // it again afterwards. The limit holds for the whole process and so also for a save made on
    // another thread.
    tight.rlim_cur = 1;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    ok(*dialog, [&] { QTest::mouseClick(&button(*dialog, "cmdOK"), Qt::LeftButton); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and handler are put back before the assertions below, because a failing ASSERT leaves
    // the test at once and would pass the tight limit on to later tests.
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("could not be saved")) << messages.texts[0].toStdString();
    EXPECT_TRUE(messages.texts[0].contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << messages.texts[0].toStdString();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(text(*dialog, "txtRx").text(), "800");
    // One byte would have fitted under the limit, so the empty file shows that no piece of the
    // record was left behind.
    EXPECT_TRUE(stored().empty());

    // Once the disk has room again, OK saves.
    ok(*dialog, [&] { QTest::mouseClick(&button(*dialog, "cmdOK"), Qt::LeftButton); });
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(storedRecord());
    // The 800 was not typed again: the failed save kept the dialog's entries, and the second OK
    // stored them.
    EXPECT_EQ(storedRecord()->Rx, 800);
}

}  // namespace
}  // namespace vdz
