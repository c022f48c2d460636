#pragma once

#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog/window/frm_main.h"
#include "catalog/window/game_list_view.h"
#include "platform/qt/services.h"
#include "recording_program_starter.h"
#include "scripted_file_open_dialog.h"
#include "scripted_message_box.h"
#include "temp_dir.h"

namespace vdz::test {

// A program folder and a game folder (mixed case on disk) in a temporary
// place, scripted platform layers, and the catalog window over them.
class CatalogFixture : public ::testing::Test {
public:  // the tables of cases reach in through a reference
    static const std::string kSwitches;

    CatalogFixture();
    ~CatalogFixture() override;

    // Puts the emulator into dir and returns its path as the Options dialog
    // stores it: upper-cased.
    std::string installEmulator(const std::filesystem::path& dir) const;
    // Writes an options file naming that path and switch string.
    void storeOptions(const std::string& emulatorPath, const std::string& switches = kSwitches) const;
    // Writes (empty) files below the game folder.
    void addFiles(const std::vector<std::string>& names) const;

    // Creates the window, loads it, shows it and waits until it is active and
    // has its listing.
    frmMain& openWindow() { return openWindow(services_); }
    frmMain& openWindow(const Services& services);
    // Creates and loads the window without showing it.
    frmMain& loadWindow() { return loadWindow(services_); }
    frmMain& loadWindow(const Services& services);
    // Destroys the window, then waits (bounded) for the calls it gave up on,
    // which may still use the scripted layers.
    void closeWindow();

    GameListView& list() const;
    QLabel& label(const char* name) const;
    QPushButton& button(const char* name) const;
    QStringList shownGames() const;
    QString selectedGame() const;
    // Runs events until the window has every answer from the file system it
    // waits for (previews, Play), for a few seconds at most.
    void settle() const;
    // A click on the row, as the user would.
    void clickRow(int row) const;
    // A double-click on the row: the events a real one brings (press and
    // release, then the double-click), as QTest's double-click sends only the last.
    void doubleClickRow(int row) const;

    // Runs the event loop until done() holds, for `ms` at most.
    static bool eventually(const std::function<bool()>& done, int ms = 5000);
    // The arguments Play passes for that game with kSwitches stored.
    static std::vector<std::string> playArguments(const std::string& game);

    TempDir root_;
    std::filesystem::path programDir_;
    std::filesystem::path gameDir_;
    ScriptedMessageBox messages_;
    ScriptedFileOpenDialog fileDialog_;
    RecordingProgramStarter starter_;
    Services services_;
    std::unique_ptr<frmMain> window_;
};

}  // namespace vdz::test
