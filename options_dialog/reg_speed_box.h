#pragma once

#include "options_dialog/select_all_line_edit.h"

#include <cstdint>
#include <optional>

namespace vdz {

// The RegSpeed text box: typed characters other than the digits are withheld
// (the box tells its owner so), editing keys and the clipboard work as usual.
// Pasted or dropped text gets in; it is judged when the focus leaves.
class RegSpeedBox : public SelectAllLineEdit {
    Q_OBJECT

public:
    static constexpr std::int64_t kMinimum = 500;
    static constexpr std::int64_t kMaximum = 2147483647;

    explicit RegSpeedBox(QWidget* parent = nullptr);

    // The value of a text made only of the digits 0-9 and lying in
    // kMinimum..kMaximum; nothing for any other text, the empty one included.
    static std::optional<std::int32_t> valueOf(const QString& text);

signals:
    // A printable character that is not a digit was typed and kept out.
    void nonDigitWithheld();
    // The focus moved to another control (not a mere window change).
    void focusLeft();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    static bool isDigits(const QString& text);
};

}  // namespace vdz
