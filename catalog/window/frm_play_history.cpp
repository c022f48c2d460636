/*
 * Shows one game's sessions in a table above a line of totals, and deletes the sessions selected.
 * The constructor builds the widgets, connects them and then fills both parts: the totals at once
 * from the catalog's record, the table later, when the answer to readSessions() reaches fill(). A
 * deletion changes nothing here directly. The ids go to the controller, and its recordChanged
 * signal for this game brings new totals and a new read of the sessions.
 */
#include "catalog/window/frm_play_history.h"

#include "catalog/collection/game_records.h"
#include "catalog/control/catalog_controller.h"
#include "catalog/control/play_summary.h"
#include "platform/qt/display_text.h"
#include "platform/qt/message_box.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <chrono>

namespace vdz {

frmPlayHistory::frmPlayHistory(CatalogController& catalog, MessageBox& messages, std::string game, QWidget* parent)
    : QDialog(parent), catalog_(catalog), messages_(messages), game_(std::move(game))
{
    setObjectName(QStringLiteral("frmPlayHistory"));
    setWindowTitle(tr("Play History of %1").arg(DisplayText::of(game_)));
    auto* layout = new QVBoxLayout(this);

    lstSessions_ = new QTreeWidget(this);
    lstSessions_->setObjectName(QStringLiteral("lstSessions"));
    lstSessions_->setAccessibleName(tr("Sessions"));
    lstSessions_->setRootIsDecorated(false);
    lstSessions_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstSessions_->setHeaderLabels({tr("Date"), tr("Length"), tr("How it ended")});
    lstSessions_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lstSessions_->setMinimumSize(420, 220);
    layout->addWidget(lstSessions_);

    lblTotals_ = new QLabel(this);
    lblTotals_->setObjectName(QStringLiteral("lblTotals"));
    lblTotals_->setTextFormat(Qt::PlainText);
    layout->addWidget(lblTotals_);

    auto* buttons = new QDialogButtonBox(this);
    cmdDelete_ = buttons->addButton(tr("&Delete..."), QDialogButtonBox::ActionRole);
    cmdDelete_->setObjectName(QStringLiteral("cmdDelete"));
    // Without this, Delete would become the default button while it has the focus, and Enter would
    // press it. Now Enter goes to Close.
    cmdDelete_->setAutoDefault(false);
    cmdDelete_->setEnabled(false);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setDefault(true);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(cmdDelete_, &QPushButton::clicked, this, &frmPlayHistory::deleteSelected);
    connect(lstSessions_, &QTreeWidget::itemSelectionChanged, this,
            [this] { cmdDelete_->setEnabled(!lstSessions_->selectedItems().isEmpty()); });
    // The totals follow every change of the game's record, a deletion's too.
    const std::string key = CatalogController::recordKey(game_);
    // The signal carries a record key, not the file name as listed, so the game's key is worked
    // out once and kept in the lambda. With the dialog as context the connection ends when the
    // dialog does.
    connect(&catalog_, &CatalogController::recordChanged, this, [this, key](const std::string& changed) {
        if (changed == key) {
            showTotals();
            reload();
        }
    });
    showTotals();
    reload();
}

QString frmPlayHistory::endText(PlaySession::End end)
{
    // No default label, so a compiler can warn when an End value is added that has no words here.
    // The empty string below is for a value outside the list.
    switch (end) {
    case PlaySession::End::Ended:
        return tr("ended");
    case PlaySession::End::Stopped:
        return tr("stopped");
    case PlaySession::End::Failed:
        return tr("failed");
    case PlaySession::End::Closed:
        return tr("ended with the catalog");
    }
    return {};
}

void frmPlayHistory::reload()
{
    // Read on the library's thread; a dialog closed meanwhile hears nothing.
    QPointer<frmPlayHistory> self(this);
    // No value, as opposed to an empty list, is shown as an empty table too.
    catalog_.readSessions(game_, [self](std::optional<std::vector<PlaySession>> sessions) {
        if (self)
            self->fill(sessions.value_or(std::vector<PlaySession>{}));
    });
}

// Replaces the whole table, so a selection made before a reload is lost. Each row keeps its
// session's id in column 0 under UserRole, where deleteSelected() reads it back.
void frmPlayHistory::fill(const std::vector<PlaySession>& sessions)
{
    lstSessions_->clear();
    const QLocale locale;
    for (const PlaySession& session : sessions) {
        auto* item = new QTreeWidgetItem(lstSessions_);
        item->setText(0, locale.toString(QDateTime::fromSecsSinceEpoch(session.started), QLocale::ShortFormat));
        item->setText(1, PlaySummary::length(session.seconds));
        item->setText(2, endText(session.end));
        item->setData(0, Qt::UserRole, QVariant::fromValue<qint64>(session.id));
    }
    cmdDelete_->setEnabled(false);
}

// "Not played yet" stands both for a game without a record and for a record whose summary comes
// back empty. The time now is passed as seconds since 1970, the unit in which fill() reads a
// session's start.
void frmPlayHistory::showTotals()
{
    const GameRecord* record = catalog_.record(game_);
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const QString text = record ? PlaySummary::text(*record, now) : QString();
    lblTotals_->setText(text.isEmpty() ? tr("Not played yet") : text);
}

void frmPlayHistory::deleteSelected()
{
    const QList<QTreeWidgetItem*> selected = lstSessions_->selectedItems();
    if (selected.isEmpty())
        return;
    // Two whole sentences, not one with a changed ending, so that each can be translated by
    // itself. Three rows selected give "Delete these 3 sessions of ...".
    const QString question = selected.size() == 1
        ? tr("Delete this session of %1? Its time goes from the totals.").arg(DisplayText::of(game_))
        : tr("Delete these %1 sessions of %2? Their time goes from the totals.")
              .arg(selected.size())
              .arg(DisplayText::of(game_));
    if (!messages_.ask(this, question).yes)
        return;
    std::vector<std::int64_t> ids;
    for (const QTreeWidgetItem* item : selected)
        ids.push_back(item->data(0, Qt::UserRole).toLongLong());
    catalog_.deleteSessions(game_, std::move(ids));
}

}  // namespace vdz
