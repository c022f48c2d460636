#pragma once

#include <QString>
#include <QWidget>

#include <vector>

#include "platform/os/gamepad.h"

namespace vdz {

// Big Screen's hint bar: each control that acts on the view shown, with the
// glyph of the connected controller's family (Xbox, PlayStation, Nintendo,
// other), or the keyboard's key when no controller is connected.
class BigScreenHints : public QWidget {
    Q_OBJECT

public:
    // The controls Big Screen acts on.
    enum class Control { Move, Page, FirstLast, Play, Favourite, Find, Menu, Choose, Close, Leave };
    struct Hint {
        Control control;
        QString text;
    };

    explicit BigScreenHints(QWidget* parent);

    void setFamily(GamepadFamily family);
    GamepadFamily family() const { return family_; }
    void setHints(std::vector<Hint> hints);
    // A line in place of the hints (a game running).
    void setNote(const QString& note);

    // The glyph of a control for a family (None: the keyboard's key).
    static QString glyph(Control control, GamepadFamily family);
    // What the bar shows, in order: "glyph text" for each hint.
    QStringList shown() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // How wide the hints are drawn in that font.
    int widthAt(const QFont& font) const;

    GamepadFamily family_ = GamepadFamily::None;
    std::vector<Hint> hints_;
    QString note_;
};

}  // namespace vdz
