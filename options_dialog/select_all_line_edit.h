#pragma once

#include <QLineEdit>

namespace vdz {

// A text box that selects its whole text whenever it gets the focus, by Tab, by
// a click or from the program. A window losing and regaining activation is no
// focus move of its own and leaves the caret alone.
class SelectAllLineEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit SelectAllLineEdit(QWidget* parent = nullptr);

    // Moves the focus here from the program and selects the text, also while the
    // window is inactive (a message box was up) and no focus event comes yet.
    void focusAndSelect();

signals:
    void doubleClicked();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    // True for focus changes that only follow window activation or a popup.
    static bool isWindowFocusChange(Qt::FocusReason reason);

private:
    // The focus came by a mouse press: the press would put the caret where it
    // landed, so the selection is made again after it.
    bool selectAfterPress_ = false;
};

}  // namespace vdz
