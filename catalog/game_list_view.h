#pragma once

#include <QListView>

#include <optional>
#include <string>

namespace vdz {

class GameFilterModel;
class GameListModel;
class GameOrderModel;
class PlayHistory;

// The game list (`filGames`): one column of names, one selected at most. No
// game is selected until the user picks one, by mouse or keys.
class GameListView : public QListView {
    Q_OBJECT

public:
    explicit GameListView(QWidget* parent);

    GameListModel& games() const { return *games_; }
    // What of the games the list shows (all, or those a find text matches).
    GameFilterModel& shown() const { return *shown_; }
    // The order and the favourites-only choice over what is found: the rows as shown.
    GameOrderModel& ordered() const { return *ordered_; }
    // Where the records come from for the marks, the order and the tooltips.
    void setHistory(const PlayHistory* history);

    // The selected game's file name; empty when none is selected.
    std::string selectedName() const;
    // The selected game's row in games(); nothing when none is selected.
    std::optional<int> selectedGame() const;
    // Selects the game in that row of games() and scrolls to it; false when
    // the list does not show it.
    bool selectGame(int gameRow);
    // The game in the list's first row; nothing when it shows none.
    std::optional<int> firstShownGame() const;

    // A far row is laid out whole first: the list lays out a batch at a time.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // Keeps that many pixels at the bottom free for something laid over the list.
    void reserveBottom(int pixels) { setViewportMargins(0, 0, 0, pixels); }

    // The whole name of the row at that viewport point when the row cuts it;
    // empty otherwise. It is the row's tooltip, with the game's plays.
    QString cutNameAt(const QPoint& viewportPoint) const;
    QString toolTipAt(const QPoint& viewportPoint) const;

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
    GameFilterModel* shown_;
    GameOrderModel* ordered_;
    QString placeholder_;
};

}  // namespace vdz
