#pragma once

#include <QListView>
#include <QPersistentModelIndex>

#include <optional>
#include <string>
#include <utility>

namespace vdz {

class GameFilterModel;
class GameListModel;
class GameOrderModel;
class PlayHistory;

// The game list (`filGames`): one column of names, one selected at most. No
// game is selected until the user picks one, by mouse or keys.
//
// Every row has the same height, so where a row lies is arithmetic: the list
// view's own layout (a pass over every row at each change) is never run, and
// a list of a million games changing thousands of times a second costs each
// change, key and paint only the rows it touches or shows. It stays a list
// view for what screen readers know of it. Rows are as wide as the list; a
// name they cut shows whole as the tooltip.
//
// The selected game stays selected while it is listed: across a fresh
// listing it is found again by name; when it leaves, nothing is selected and
// selectedGameLeft() says so.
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
    // the list does not show it. While the list's order is being made, the
    // game is selected when it comes.
    bool selectGame(int gameRow);
    // The game in the list's first row; nothing when it shows none.
    std::optional<int> firstShownGame() const;
    // The row in games() of the game the list shows in that row.
    int gameAt(int shownRow) const;

    // Keeps that many pixels at the bottom free for something laid over the list.
    void reserveBottom(int pixels) { setViewportMargins(0, 0, 0, pixels); }

    // The whole name of the row at that viewport point when the row cuts it;
    // empty otherwise. It is the row's tooltip, with the game's plays.
    QString cutNameAt(const QPoint& viewportPoint) const;
    QString toolTipAt(const QPoint& viewportPoint) const;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void doItemsLayout() override;

    // Shown in the list's own area while it holds no game: what to do next.
    void setPlaceholderText(const QString& text);
    const QString& placeholderText() const { return placeholder_; }

signals:
    // The selected game left the folder, or a fresh listing no longer shows it.
    void selectedGameLeft();

protected:
    void focusInEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;

private:
    // One row's height in pixels, asked of the delegate once per font and style.
    int rowHeight() const;
    // The rows that lie, wholly or in part, in that band of viewport pixels.
    std::pair<int, int> rowsIn(int top, int bottom) const;
    // After a fresh listing: the game selected before, where it still is.
    void reselect();

    GameListModel* games_;
    GameFilterModel* shown_;
    GameOrderModel* ordered_;
    QString placeholder_;
    std::string reselect_;          // the selected game across a fresh listing
    QPersistentModelIndex wanted_;  // the game to select once the order being made comes
    bool selectedLeaving_ = false;  // between the selected game's row's removal's two signals
    mutable int rowHeight_ = 0;     // 0: not asked yet
};

}  // namespace vdz
