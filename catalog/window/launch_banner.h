#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace vdz {

// The launch state's words, over the bottom of the preview so that nothing
// else moves, with Cancel where the stage can be stopped.
class LaunchBanner : public QFrame {
    Q_OBJECT

public:
    // Lies over `over`'s bottom edge, in `over`'s parent; `name` names the
    // frame (its label is "lbl" + the rest of it).
    explicit LaunchBanner(QWidget& over, const QString& name = QStringLiteral("fraLaunch"));

    // Empty text hides it.
    void showStage(const QString& text, bool cancellable);

signals:
    void cancelRequested();

private:
    QWidget& over_;
    QLabel* text_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace vdz
