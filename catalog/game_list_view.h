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

protected:
    void focusInEvent(QFocusEvent* event) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    GameListModel* games_;
};

}  // namespace vdz
