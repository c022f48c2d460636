#pragma once

#include <QDialog>

namespace vdz {

// The About box: logo and credits. The catalog window sets the label fonts and
// the year line before showing it.
class frmAbout : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent);
};

}  // namespace vdz
