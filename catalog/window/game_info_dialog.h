#pragma once

#include <QDialog>

#include <filesystem>
#include <string>

#include "catalog/collection/game_info.h"
#include "platform/qt/background.h"
#include "platform/qt/services.h"

class QDialogButtonBox;
class QLineEdit;
class QPlainTextEdit;

namespace vdz {

// The selected game's information, edited: Save writes the game information
// file at once (off this thread, through a temporary file and a rename),
// changing only that game's record; a folder that cannot be written is told
// and the edits stay. Cancel drops them.
class GameInfoDialog : public QDialog {
    Q_OBJECT

public:
    // `folder`: the game folder as spelt on disk; `game`: the file name as listed.
    GameInfoDialog(const Services& services, std::filesystem::path folder, std::string game, const GameInfo& info,
                   QWidget* parent);
    ~GameInfoDialog() override;

    // What the fields hold now.
    GameInfo edited() const;

public slots:
    // Not while a save is on its way: it may be written already.
    void reject() override;

private:
    void save();
    void saved(int error);

    Services services_;
    std::filesystem::path folder_;
    std::string game_;
    QLineEdit* txtTitle_ = nullptr;
    QLineEdit* txtSortTitle_ = nullptr;
    QLineEdit* txtYear_ = nullptr;
    QLineEdit* txtDeveloper_ = nullptr;
    QLineEdit* txtPublisher_ = nullptr;
    QLineEdit* txtGenre_ = nullptr;
    QLineEdit* txtPlayers_ = nullptr;
    QPlainTextEdit* txtDescription_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    Background saving_;
};

}  // namespace vdz
