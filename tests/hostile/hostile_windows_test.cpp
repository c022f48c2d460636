// The windows over program folders the user cannot write and over preview
// pictures that are not what their names say.
#include "catalog/control/catalog_controller.h"
#include "catalog/control/preview_picture.h"
#include "catalog/window/frm_main.h"
#include "options/options_file.h"
#include "options_dialog/frm_options.h"

#include "catalog_fixture.h"
#include "file_bytes.h"
#include "picture_bytes.h"
#include "recording_program_starter.h"
#include "sample_options.h"
#include "scripted_file_open_dialog.h"
#include "scripted_message_box.h"
#include "stand_in.h"
#include "temp_dir.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <fstream>
#include <iterator>

namespace vdz {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::readBytes;
using test::writeBytes;

// A program folder on a file system of its own, made read-only on demand.
class ReadOnlyProgramFolder : public ::testing::Test {
protected:
    // A skip here keeps the test body from running, but TearDown still runs, so mounted records
    // whether there is anything to undo. The games folder lies outside the mount and is not
    // touched by the later switch to read-only.
    void SetUp() override
    {
        fs::create_directories(programDir);
        if (::mount("tmpfs", programDir.c_str(), "tmpfs", 0, "size=256k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here";
        mounted = true;
        fs::create_directories(gameDir);
        emulatorPath = test::StandIn::install(gameDir).string();
        // Upper-cases ASCII letters only, the form in which the path is stored. The catalog must
        // then find the real file although its name is spelt differently.
        for (char& c : emulatorPath)
            c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    void TearDown() override
    {
        // This has to come before the TempDir member is destroyed, since a folder that is still a
        // mount point cannot be removed. MNT_DETACH takes the mount away even if something in it
        // is still open.
        if (mounted)
            ::umount2(programDir.c_str(), MNT_DETACH);
    }
    // Has to run before makeReadOnly, as it creates the file and writes to it. A failed ASSERT
    // leaves only this method, not the test that called it.
    void storeOptions() const
    {
        OptionsFile file;
        ASSERT_TRUE(file.open(programDir / "options.arv"));
        ASSERT_TRUE(file.write(test::defaultsRecord(emulatorPath, " -NOJOY")));
    }
    void makeReadOnly() const
    {
        // MS_REMOUNT changes the flags of the mount already there, so the stored options file
        // stays in place and only writing stops.
        ASSERT_EQ(::mount("tmpfs", programDir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=256k"), 0);
    }

    // Declaration order matters: programDir and gameDir are built from root, and services from the
    // members above it.
    test::TempDir root;
    fs::path programDir = root / "Program";
    fs::path gameDir = root / "Games";
    std::string emulatorPath;
    bool mounted = false;
    test::ScriptedMessageBox messages;
    test::ScriptedFileOpenDialog fileDialog;
    test::RecordingProgramStarter starter;
    Services services{messages, fileDialog, starter, programDir};
};

TEST_F(ReadOnlyProgramFolder, StoredSettingsStillServeAndASaveSaysWhyItCannot)
{
    storeOptions();
    std::ofstream(gameDir / "Game.gcs").put('g');
    makeReadOnly();
    const Bytes before = readBytes(programDir / "options.arv");

    frmMain catalog(services);
    catalog.Load();
    // The listing, which tests the emulator too, comes off the window's thread, and under load after Load.
    ASSERT_TRUE(test::CatalogFixture::eventually([&] { return !catalog.awaitingAnswers(); }));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();
    // The last 12 characters are the emulator's file name, ARVOLINE.EXE, so what remains is the
    // folder with its closing slash.
    EXPECT_EQ(catalog.controller().gameDirectory(), emulatorPath.substr(0, emulatorPath.size() - 12));
    EXPECT_EQ(catalog.controller().switchString(), " -NOJOY");

    frmOptions dialog(services, OptionsLoad::read(programDir), &catalog);
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("txtPath"))->text().toStdString(), emulatorPath);
    // A changed value makes the record differ from the stored one, so a save that got through
    // would show in the byte comparison at the end.
    dialog.findChild<QLineEdit*>(QStringLiteral("txtRx"))->setText(QStringLiteral("640"));
    dialog.show();
    dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    // The save answers off the window's thread.
    test::CatalogFixture::eventually([&] { return !messages.texts.isEmpty(); });
    // The wait above does not fail by itself when its time runs out. This count does, and it also
    // catches a failure told twice.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts.first().contains(QStringLiteral("Read-only file system")))
        << messages.texts.first().toStdString();
    EXPECT_TRUE(dialog.isVisible()) << "the dialog keeps the user's values";
    dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    EXPECT_EQ(readBytes(programDir / "options.arv"), before);
}

TEST_F(ReadOnlyProgramFolder, NoOptionsFileAndNoWayToMakeOneIsToldOnce)
{
    makeReadOnly();
    frmMain catalog(services);
    catalog.Load();
    // Nothing is waited for here: the message must already be there when Load returns, and only
    // once, although both the game folder and the switches go without their file.
    ASSERT_EQ(messages.texts.size(), 1) << messages.texts.join(" | ").toStdString();
    EXPECT_TRUE(messages.texts.first().contains(QString::fromStdString((programDir / "options.arv").string())));
    EXPECT_TRUE(messages.texts.first().contains(QStringLiteral("Read-only file system")));
    EXPECT_EQ(catalog.controller().gameDirectory(), "");
    EXPECT_EQ(catalog.controller().switchString(), "");
    EXPECT_FALSE(fs::exists(programDir / "options.arv"));
}

TEST(HostilePreviews, AreShownWhenTheyDecodeAndRefusedOtherwise)
{
    test::TempDir dir;
    // The size is passed along because picture data may hold zero bytes. The stream is a
    // temporary, so the file is closed and complete when the statement ends.
    auto write = [&](const char* name, const QByteArray& bytes) {
        std::ofstream(dir / name, std::ios::binary).write(bytes.constData(), bytes.size());
    };
    write("PNGUND00.BMP",
          QByteArray::fromStdString(
              test::pictureBytes(40, 30, Qt::red, "PNG")));  // another format under a .bmp name still decodes
    write("EMPTY000.BMP", QByteArray());
    write("TEXT0000.BMP", QByteArrayLiteral("this is no picture at all"));
    fs::create_symlink(dir / "missing.bmp", dir / "DANGLE00.BMP");
    fs::create_directory(dir / "FOLDER00.BMP");

    const struct {
        const char* name;
        bool shown;
    } cases[] = {
        {"PNGUND00.BMP", true},  {"EMPTY000.BMP", false}, {"TEXT0000.BMP", false},
        {"DANGLE00.BMP", false}, {"FOLDER00.BMP", false}, {"NOTHERE0.BMP", false},
    };
    for (const auto& c : cases) {
        // Refusal shows as a null image. The cases cover a file without content, one that is not a
        // picture, a link to nothing, a folder, and a name that was never made.
        const QImage picture = PreviewPicture::load(QString::fromStdString((dir / c.name).string()));
        EXPECT_EQ(!picture.isNull(), c.shown) << c.name;
    }
}

}  // namespace
}  // namespace vdz
