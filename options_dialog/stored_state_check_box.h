#pragma once

#include <QCheckBox>

namespace vdz {

// A check box whose state is a number: 0 unchecked, 1 checked, 2 greyed. Only
// the program can make it greyed (a stored 2); a click on a greyed box checks
// it, and from then on it toggles between the two plain states.
class StoredStateCheckBox : public QCheckBox {
    Q_OBJECT

public:
    explicit StoredStateCheckBox(const QString& text, QWidget* parent = nullptr);

    int state() const;
    // Values other than 0, 1 and 2 are the caller's fault; they read as unchecked.
    void setState(int state);

protected:
    void nextCheckState() override;
};

}  // namespace vdz
