#pragma once

#include <QAbstractListModel>

#include <string>
#include <vector>

namespace vdz {

// The game file names of the list, kept as the bytes the file system gave;
// they are decoded for display only, so Play passes the name unchanged.
class GameListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit GameListModel(QObject* parent);

    void setNames(std::vector<std::string> names);
    const std::vector<std::string>& names() const { return names_; }
    const std::string& name(int row) const { return names_[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<std::string> names_;
};

}  // namespace vdz
