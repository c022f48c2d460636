#pragma once

#include <QWidget>

class QAbstractItemModel;
class QItemSelectionModel;

namespace vdz {

// Big Screen's list of games: large rows of the catalog's own rows (its order
// and filter), and the catalog's own selection, so that both windows always
// show the same game. Only the rows in view are drawn, and a move touches
// nothing else: a million games cost a move what ten do.
class BigScreenList : public QWidget {
    Q_OBJECT

public:
    BigScreenList(QAbstractItemModel& rows, QItemSelectionModel& selection, QWidget* parent);

    // The selected row, -1 for none.
    int current() const;
    int count() const;
    // Rows that fit in the view.
    int pageRows() const;
    // Selects that row (kept within the list) and brings it into view.
    void select(int row);
    void move(int rows) { select((current() < 0 ? (rows > 0 ? -1 : count()) : current()) + rows); }
    int rowHeight() const;
    int firstShown() const { return top_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void keepInView();

    QAbstractItemModel& rows_;
    QItemSelectionModel& selection_;
    int top_ = 0;
};

}  // namespace vdz
