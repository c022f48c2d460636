#pragma once

#include <QListView>

#include <string>

namespace vdz {

class GameListModel;

// The game list (`filGames`): one column of names, one selected at most. No
// game is selected until the user picks one, by mouse or keys.
class GameListView : public QListView {
    Q_OBJECT

public:
    explicit GameListView(QWidget* parent);

    GameListModel& games() const { return *games_; }

    // The selected game's file name; empty when none is selected.
    std::string selectedName() const;

    // The whole name of the row at that viewport point when the row cuts it;
    // empty otherwise. It is the row's tooltip.
    QString cutNameAt(const QPoint& viewportPoint) const;

    // Shown in the list's own area while it holds no game: what to do next.
    void setPlaceholderText(const QString& text);
    const QString& placeholderText() const { return placeholder_; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    GameListModel* games_;
    QString placeholder_;
};

}  // namespace vdz
