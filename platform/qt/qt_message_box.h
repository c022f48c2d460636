#pragma once

#include "platform/qt/message_box.h"

namespace vdz {

// The production message box, a QMessageBox.
class QtMessageBox final : public MessageBox {
public:
    void show(QWidget* parent, const QString& text) override;
    Answer ask(QWidget* parent, const QString& question, const QString& checkText = {}) override;
};

}  // namespace vdz
