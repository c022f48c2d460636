#pragma once

#include <QString>

class QWidget;

namespace vdz {

// Back end of the file-open dialog: shows a dialog and yields the chosen file.
class FileOpenDialog {
public:
    // Flag values the program sets (they may be or-ed together).
    static constexpr int kPathMustExist = 2048;  // a typed name is accepted only when its folder exists
    static constexpr int kExplorer = 524288;     // the platform's modern dialog style

    struct Request {
        QString filter;  // "description|pattern", e.g. "Arvoline.exe |arvoline.exe"
        int flags = 0;
        // The dialog opens in this file's folder (found in any letter case)
        // where there is one, else in the user's home.
        QString startAt = {};
    };

    virtual ~FileOpenDialog();
    // Modal. The chosen file's full path, or empty when the user cancelled.
    virtual QString run(QWidget* parent, const Request& request) = 0;
};

}  // namespace vdz
