#pragma once

#include "platform/file_open_dialog.h"

namespace vdz {

// The production file-open dialog: Qt's own QFileDialog, the same on every desktop.
class QtFileOpenDialog final : public FileOpenDialog {
public:
    QString run(QWidget* parent, const Request& request) override;
};

}  // namespace vdz
