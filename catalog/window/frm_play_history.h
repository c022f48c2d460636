#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/collection/play_session.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace vdz {

class CatalogController;
class MessageBox;

// One game's sessions, the latest first: when each began, how long it
// counted, how it ended. Those selected can be deleted after a question; the
// game's totals below follow.
class frmPlayHistory : public QDialog {
    Q_OBJECT

public:
    // `game`: the file name as listed.
    frmPlayHistory(CatalogController& catalog, MessageBox& messages, std::string game, QWidget* parent);

    // The words for how a session ended.
    static QString endText(PlaySession::End end);

private:
    void reload();
    void fill(const std::vector<PlaySession>& sessions);
    void showTotals();
    void deleteSelected();

    CatalogController& catalog_;
    MessageBox& messages_;
    const std::string game_;
    QLabel* lblTotals_ = nullptr;
    QTreeWidget* lstSessions_ = nullptr;
    QPushButton* cmdDelete_ = nullptr;
};

}  // namespace vdz
