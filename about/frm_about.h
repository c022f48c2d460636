#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace vdz {

// The About box: logo and credits, in the fonts of its design.
//
//   the logo drawn for the screen's ratio, the credits -> the labels -> fitted when it shows
//   OK, Escape or the close box -> closed; nothing goes back to the catalog
class frmAbout : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent);

    QLabel& lblCreator() const { return *lblCreator_; }
    QLabel& Label1() const { return *Label1_; }
    QLabel& lblYear() const { return *lblYear_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitLabels();

    QLabel* Image1_;
    QLabel* lblCreator_;
    QLabel* Label1_;
    QLabel* lblYear_;
    QPushButton* cmdOK_;
};

}  // namespace vdz
