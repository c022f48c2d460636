#pragma once

#include "platform/message_box.h"

namespace vdz {

// The production message box, a QMessageBox.
class QtMessageBox final : public MessageBox {
public:
    void show(QWidget* parent, const QString& text) override;
};

}  // namespace vdz
