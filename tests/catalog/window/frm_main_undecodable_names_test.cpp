// Names that are no valid UTF-8 travel as bytes: the game's picture is found
// and shown, Play passes the name unchanged, and an emulator path in such a
// folder passes the Options dialog unedited and is stored byte for byte.
#include "catalog/control/catalog_controller.h"
#include "catalog_fixture.h"
#include "modal_dialog_watcher.h"
#include "picture_bytes.h"

#include <QPushButton>
#include <QTest>

#include "options/options_file.h"
#include "sample_options.h"

namespace vdz::test {
namespace {

namespace fs = std::filesystem;

class UndecodableNames : public CatalogFixture {};

TEST_F(UndecodableNames, AGameNameIsPreviewedAndPlayedAsItsBytes)
{
    const std::string game =
        "\xff\xfe"
        "ABCDEF.gcs";
    addFiles({game});
    root_.write(
        "Games/\xff\xfe"
        "ABCD00.BMP",
        pictureBytes(8, 8, Qt::red));
    storeOptions(installEmulator(gameDir_));
    openWindow();

    clickRow(0);
    EXPECT_FALSE(label("lblNotAvailable").isVisible());
    EXPECT_FALSE(label("imgPreview").pixmap().isNull());

    QTest::mouseClick(&button("cmdPlay"), Qt::LeftButton);
    settle();
    ASSERT_EQ(starter_.commands.size(), 1u);
    EXPECT_EQ(starter_.commands[0].arguments.at(0), game);
}

TEST_F(UndecodableNames, AnEmulatorFolderIsAcceptedUneditedAndStoredByteForByte)
{
    const fs::path folder = root_ / "emu\xff\xfe";
    const std::string stored = installEmulator(folder);
    root_.write("emu\xff\xfe/GAME0001.GCS");
    {
        // Settings the dialog takes as they are.
        OptionsFile file;
        ASSERT_TRUE(file.open(programDir_ / "options.arv"));
        ASSERT_TRUE(file.write(defaultsRecord(stored)));
    }
    openWindow();
    ASSERT_EQ(shownGames(), QStringList{QStringLiteral("GAME0001.GCS")});

    ModalDialogWatcher watcher(
        [](QDialog& dialog) { dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click(); });
    button("cmdOptions").click();
    settle();  // the dialog opens once the options file is read

    EXPECT_EQ(watcher.seen, QStringList{QStringLiteral("vdz::frmOptions")});
    settle();
    EXPECT_TRUE(messages_.texts.isEmpty()) << messages_.texts.join(QLatin1Char('\n')).toStdString();
    OptionsFile file;
    ASSERT_TRUE(file.open(programDir_ / "options.arv"));
    EXPECT_EQ(file.readPath().path, stored);
    EXPECT_EQ(window_->controller().gameDirectory(), stored.substr(0, stored.size() - 12));
}

}  // namespace
}  // namespace vdz::test
