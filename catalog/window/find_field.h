#pragma once

#include <QLineEdit>

class QLabel;

namespace vdz {

class GameListView;

// The find field (`txtFind`), laid over the bottom of the game list while it
// is open: what is typed narrows the list to the games whose names contain it.
// Up, Down, Page Up and Page Down move in the list while the field keeps the
// focus; Enter is the window's, which plays the selected game.
class FindField : public QLineEdit {
    Q_OBJECT

public:
    // `parent` is the list's parent, so the field can lie over it.
    FindField(GameListView& list, QWidget* parent);

    bool isOpen() const { return open_; }
    // Opens (or, when open, takes the focus and selects the text).
    void open();
    // Clears and closes: the whole list again, the selected game kept; the
    // list takes the focus.
    void dismiss();

signals:
    // The text left the selected game out and matched no other.
    void selectionLost();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void filter(const QString& text);

    GameListView& list_;
    QLabel* noMatch_;
    bool open_ = false;
};

}  // namespace vdz
