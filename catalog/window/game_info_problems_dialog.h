#pragma once

#include <QDialog>
#include <QString>

#include <filesystem>

#include "catalog/collection/game_info_file.h"

namespace vdz {

// Help > Game Information Problems: each line of the game information file
// that could not be read, or holds a value not checked out, by its number.
class GameInfoProblemsDialog : public QDialog {
    Q_OBJECT

public:
    // `readError`: why the file could not be read (an errno value), or 0.
    GameInfoProblemsDialog(const GameInfoFile& file, const std::filesystem::path& folder, int readError,
                           QWidget* parent);

    // The dialog's text.
    static QString text(const GameInfoFile& file, const std::filesystem::path& folder, int readError);
    static QString describe(const GameInfoFile::Problem& problem);
};

}  // namespace vdz
