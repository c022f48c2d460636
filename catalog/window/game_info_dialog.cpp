/*
 * Lets the user edit one game's information in a form and writes it into the information file of
 * the game folder. The constructor fills the fields, and save() takes their contents through
 * edited() and starts a background job that reads the file, puts in this game's record and
 * replaces the file. The job's answer, or the end of the waiting time, reaches saved(), which
 * closes the dialog or tells the error and leaves the fields as they are. While saving_ is set,
 * neither a second save nor a reject gets through.
 */
#include "catalog/window/game_info_dialog.h"

#include "catalog/collection/game_info_file.h"
#include "platform/os/folder_file.h"
#include "platform/qt/background.h"
#include "platform/qt/display_text.h"
#include "platform/qt/message_box.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

namespace vdz {

namespace {

// The length is passed along, so a null byte inside the value does not cut it short. bytes() goes
// the other way.
QString text(const std::string& value)
{
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

std::string bytes(const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

// A name the file can hold: "file:" takes one line, its blanks at either end dropped.
bool describable(const std::string& game)
{
    // The empty test has to come first, as front() and back() need at least one character. A blank
    // inside is allowed: "MAP 1" passes, "MAP 1 " does not.
    return !game.empty() && game.find_first_of("\r\n") == std::string::npos && game.front() != ' '
        && game.front() != '\t' && game.back() != ' ' && game.back() != '\t';
}

}  // namespace

GameInfoDialog::GameInfoDialog(const Services& services, std::filesystem::path folder, std::string game,
                               const GameInfo& info, QWidget* parent)
    : QDialog(parent), services_(services), folder_(std::move(folder)), game_(std::move(game))
{
    setObjectName(QStringLiteral("frmGameInfo"));
    setWindowTitle(tr("Game Information: %1").arg(DisplayText::of(game_)));
    auto* form = new QFormLayout;
    form->setObjectName(QStringLiteral("gameInfoFields"));
    // Makes one captioned row and returns its field. The object name must begin with a prefix of
    // three letters, because the caption's name is made from the rest.
    const auto line = [this, form](const char* objectName, const QString& label, const std::string& value) {
        auto* edit = new QLineEdit(text(value), this);
        edit->setObjectName(QLatin1String(objectName));
        edit->setAccessibleName(label);
        auto* caption = new QLabel(label, this);
        // Skips the three letters of the prefix: "txtTitle" gives "lblTitle".
        caption->setObjectName(QStringLiteral("lbl") + QLatin1String(objectName + 3));
        caption->setBuddy(edit);
        form->addRow(caption, edit);
        return edit;
    };
    txtTitle_ = line("txtTitle", tr("Title"), info.title);
    txtSortTitle_ = line("txtSortTitle", tr("Sort Title"), info.sortTitle);
    txtYear_ = line("txtYear", tr("Year"), info.year);
    txtYear_->setPlaceholderText(tr("1987, 1987-05 or 1987-05-14"));
    txtDeveloper_ = line("txtDeveloper", tr("Developer"), info.developer);
    txtPublisher_ = line("txtPublisher", tr("Publisher"), info.publisher);
    txtGenre_ = line("txtGenre", tr("Genre"), info.genre);
    txtPlayers_ = line("txtPlayers", tr("Players"), info.players);
    txtPlayers_->setPlaceholderText(tr("2 or 1-4"));
    txtDescription_ = new QPlainTextEdit(text(info.description), this);
    txtDescription_->setObjectName(QStringLiteral("txtDescription"));
    txtDescription_->setAccessibleName(tr("Description"));
    // Tab moves on to the buttons instead of typing a tab character into the description.
    txtDescription_->setTabChangesFocus(true);
    auto* caption = new QLabel(tr("Description"), this);
    caption->setObjectName(QStringLiteral("lblDescription"));
    caption->setBuddy(txtDescription_);
    form->addRow(caption, txtDescription_);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttons_->setObjectName(QStringLiteral("buttons"));
    QPushButton* saveButton = buttons_->button(QDialogButtonBox::Save);
    saveButton->setObjectName(QStringLiteral("cmdSave"));
    saveButton->setText(tr("Save"));
    saveButton->setDefault(true);
    QPushButton* cancelButton = buttons_->button(QDialogButtonBox::Cancel);
    cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    cancelButton->setText(tr("Cancel"));
    // Save has its own connection and the box's accepted signal is left unconnected, so pressing
    // Save does not close the dialog. Only saved() does, once the write has succeeded.
    connect(saveButton, &QPushButton::clicked, this, &GameInfoDialog::save);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("gameInfoLayout"));
    layout->addLayout(form);
    layout->addWidget(buttons_);
    // Measured from a one-line field, so it follows the font: a size hint of 130 by 22 gives at
    // least 260 by 88.
    txtDescription_->setMinimumSize(txtTitle_->sizeHint().width() * 2, txtTitle_->sizeHint().height() * 4);
    txtTitle_->setFocus();
}

GameInfoDialog::~GameInfoDialog()
{
    // The job's callbacks hold this dialog's pointer, so the job is dropped while the members are
    // still there.
    saving_.drop();
}

void GameInfoDialog::reject()
{
    // Escape and the close box come through here as well as Cancel, so this one test covers them
    // all.
    if (!saving_)
        QDialog::reject();
}

GameInfo GameInfoDialog::edited() const
{
    GameInfo info;
    info.title = bytes(txtTitle_->text());
    info.sortTitle = bytes(txtSortTitle_->text());
    info.year = bytes(txtYear_->text());
    info.developer = bytes(txtDeveloper_->text());
    info.publisher = bytes(txtPublisher_->text());
    info.genre = bytes(txtGenre_->text());
    info.players = bytes(txtPlayers_->text());
    // The one field that can hold several lines; toPlainText() separates them with "\n".
    info.description = bytes(txtDescription_->toPlainText());
    return info;
}

void GameInfoDialog::save()
{
    if (saving_)
        return;  // one save at a time
    // Tested before any work starts, since no record could be written under such a name.
    if (!describable(game_)) {
        services_.messages.show(this, tr("The game information file cannot name %1.").arg(DisplayText::of(game_)));
        return;
    }
    // The file is read again where it is written, so what another program
    // wrote meanwhile stays.
    auto error = std::make_shared<int>(0);
    // The job owns copies of the folder, the name and the fields, taken here on the window's
    // thread, so it touches no widget. The error number is shared, which keeps it alive for
    // whichever of job and dialog lasts longer.
    auto work = [error, folder = folder_, game = game_, info = edited()](Background::Job&) {
        const std::filesystem::path file = folder / GameInfoFile::kFileName;
        int readError = 0;
        const std::optional<std::string> old = FolderFile::read(file, readError);
        if (readError != 0) {
            *error = readError;
            return;
        }
        // Without old text and without a read error the record is put into an empty text, which
        // starts a new file.
        const std::string updated =
            GameInfoFile::withRecord(old ? std::string_view(*old) : std::string_view(), game, info);
        // Nothing changed, so the file is left alone. The error stays 0 and the dialog closes as
        // after a write.
        if (old && updated == *old)
            return;
        *error = FolderFile::replace(folder, std::string(GameInfoFile::kFileName), updated);
    };
    buttons_->setEnabled(false);
    // Either the job's own error number or, when the bound passes first, ETIMEDOUT reaches
    // saved().
    saving_ = Background::run(this, std::move(work), [this, error] { saved(*error); },
                              {Background::kBound, [this] { saved(ETIMEDOUT); }});
}

void GameInfoDialog::saved(int error)
{
    // Comes before anything else, so that after a failure the user can correct the fields and save
    // again, or cancel.
    saving_.drop();
    buttons_->setEnabled(true);
    if (error == 0) {
        accept();
        return;
    }
    const QString file = DisplayText::ofPath(folder_ / GameInfoFile::kFileName);
    // The timeout gets its own words, as the system's text for it would not mention the folder.
    // Other errors use the system's text, which comes in the local encoding.
    const QString why =
        error == ETIMEDOUT ? tr("the game folder does not answer") : QString::fromLocal8Bit(std::strerror(error));
    services_.messages.show(this, tr("The game information cannot be saved in %1: %2").arg(file, why));
}

}  // namespace vdz
