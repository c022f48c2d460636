#pragma once

#include <QStringList>

#include "platform/qt/file_open_dialog.h"

namespace vdz {

// The production file-open dialog: Qt's own QFileDialog, the same on every desktop.
// Patterns match file names in any letter case; with kPathMustExist a typed name
// is taken when its folder exists, the file itself need not.
class QtFileOpenDialog final : public FileOpenDialog {
public:
    QString run(QWidget* parent, const Request& request) override;

    // "description|pattern[|description|pattern...]" (patterns separated by ';')
    // in Qt's form, one "description (pattern ...)" entry each.
    static QStringList nameFilters(const QString& filter);
};

}  // namespace vdz
