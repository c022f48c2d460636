#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace vdz {

// Big Screen's menu, laid over it: a column of large entries, one chosen.
class BigScreenMenu : public QWidget {
    Q_OBJECT

public:
    struct Entry {
        QString text;
        std::function<std::optional<bool>()> checked;  // a mark beside it, when it has one
        std::function<void()> chosen;
    };

    explicit BigScreenMenu(QWidget* parent);

    void open(std::vector<Entry> entries);
    void move(int rows);
    // Closes the menu and does what the current entry does.
    void choose();
    int current() const { return current_; }
    QStringList texts() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Entry> entries_;
    int current_ = 0;
};

}  // namespace vdz
