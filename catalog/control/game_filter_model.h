#pragma once

#include <QAbstractListModel>
#include <QPersistentModelIndex>
#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalog/control/folded_names.h"

namespace vdz {

class GameListModel;

// What the game list shows of its games: all of them, or while a find text is
// set the games whose names (or titles, while the list shows them) contain it
// anywhere, ignoring case, in the list's order. It follows the games as they come and go; a game keeps its row's
// identity (and so a selection) while the filter changes around it.
//
// A change of the games costs what it changes, filtering or not: a game added
// or removed inserts or removes its own row when it is shown; a renamed game
// moves its row among the shown ones (the others keep theirs) and then is
// inserted or removed when the new name starts or stops matching. Only a new
// text (or a reset of the games) lays the whole filter out again. A further
// test on what is shown goes into matches(), which each change asks, and into
// refilter(), the pass over all games.
class GameFilterModel : public QAbstractListModel {
    Q_OBJECT

public:
    GameFilterModel(GameListModel& games, QObject* parent);

    // While finding, the names are kept folded, ready for the first key.
    void prepare(bool finding);
    // Empty shows every game.
    void setFilterText(const QString& text);

    // The game's row in the list's model, and back.
    int sourceRow(int row) const { return filtering_ ? rows_[static_cast<std::size_t>(row)] : row; }
    std::optional<int> rowOf(int sourceRow) const;
    // The games' rows shown, ascending; null when every game shows.
    const std::vector<int>* shownRows() const { return filtering_ ? &rows_ : nullptr; }

    // The view asks for every row's index when it lays the list out.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    // A change of what is shown that keeps the rows' identities: the filter's,
    // or a game that moved in the list while filtering.
    void beginRelayout();
    void endRelayout();
    void refilter(const std::string& previousNeedle);
    // Whether the game in that row of the list is shown while filtering.
    bool matches(int sourceRow) const;
    // The rows found by name and those whose titles match (of `candidates`
    // where given), ascending.
    std::vector<int> withTitles(std::vector<int> byName, const std::vector<int>* candidates);

    void sourceAboutToBeReset();
    void sourceReset();
    void sourceAboutToInsert(const QModelIndex& parent, int first, int last);
    void sourceInserted(const QModelIndex& parent, int first, int last);
    void sourceAboutToRemove(const QModelIndex& parent, int first, int last);
    void sourceRemoved(const QModelIndex& parent, int first, int last);
    void sourceAboutToMove(const QModelIndex& parent, int first, int last, const QModelIndex& to, int row);
    void sourceMoved(const QModelIndex& parent, int first, int last, const QModelIndex& to, int row);
    void sourceDataChanged(const QModelIndex& first, const QModelIndex& last, const QList<int>& roles);

    GameListModel& games_;
    QString text_;
    std::string needle_;  // the text case-folded
    bool filtering_ = false;
    bool indexed_ = false;
    FoldedNames folded_;  // every game's, while prepared or filtering
    FoldedNames titles_;  // every game's title while titles are shown, made at a new text
    bool titlesFolded_ = false;
    std::vector<int> rows_;  // the games shown, ascending, while filtering
    std::vector<std::pair<QPersistentModelIndex, QPersistentModelIndex>> kept_;  // ours, the game's
    bool moveShown_ = false;     // a source move under way moves one of our rows
    bool moveRelayout_ = false;  // or, moving several, lays the filter out again
};

}  // namespace vdz
