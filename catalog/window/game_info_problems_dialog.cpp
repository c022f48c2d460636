/*
 * Shows what is wrong with the game information file as plain, read-only text. The constructor
 * takes its contents from text(), which answers with a single sentence or with a heading and one
 * line for each problem, and describe() words each of those. Nothing is read from disk here: the
 * caller brings the parsed file, its folder and the error number of the read.
 */
#include "catalog/window/game_info_problems_dialog.h"

#include "platform/qt/display_text.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

namespace vdz {

GameInfoProblemsDialog::GameInfoProblemsDialog(const GameInfoFile& file, const std::filesystem::path& folder,
                                               int readError, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGameInfoProblems"));
    setWindowTitle(tr("Game Information Problems"));
    auto* list = new QPlainTextEdit(text(file, folder, readError), this);
    list->setObjectName(QStringLiteral("txtProblems"));
    list->setAccessibleName(tr("Game Information Problems"));
    list->setReadOnly(true);
    // One problem stays on one line, and a long one is scrolled sideways.
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Room for about 70 characters by 12 lines in the current font: at 7 by 16 pixels that is 490
    // by 192.
    list->setMinimumSize(list->fontMetrics().averageCharWidth() * 70, list->fontMetrics().lineSpacing() * 12);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    QPushButton* close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setText(tr("Close"));
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("problemsLayout"));
    layout->addWidget(list);
    layout->addWidget(buttons);
    // The text view would otherwise be first in line for the focus. With it on Close, Enter or
    // Space closes the dialog.
    close->setFocus();
}

// The order of the tests matters. Without a folder there is no path to name, and a file that could
// not be read must be told before the problems are looked at, or it could pass for one without
// any.
QString GameInfoProblemsDialog::text(const GameInfoFile& file, const std::filesystem::path& folder, int readError)
{
    if (folder.empty())
        return tr("The catalog lists no game folder yet.");
    const QString path = DisplayText::ofPath(folder / GameInfoFile::kFileName);
    if (readError != 0)
        return tr("%1 cannot be read: %2").arg(path, QString::fromLocal8Bit(std::strerror(readError)));
    if (file.problems().empty())
        return file.size() == 0 ? tr("%1 describes no game.").arg(path) : tr("%1 has no problems.").arg(path);
    // Two problems give three lines, the heading with the path first.
    QStringList lines{tr("%1:").arg(path)};
    for (const GameInfoFile::Problem& problem : file.problems())
        lines.append(describe(problem));
    return lines.join(QLatin1Char('\n'));
}

QString GameInfoProblemsDialog::describe(const GameInfoFile::Problem& problem)
{
    using Kind = GameInfoFile::Problem::Kind;
    const QString line = QString::number(problem.line);
    const QString what = DisplayText::of(problem.text);
    switch (problem.kind) {
    case Kind::NoColon:
        // Both values go in with one arg() call. With two calls in a row, a "%1" or "%2" inside
        // the quoted line could be taken for a place to fill.
        return tr("Line %1 is no \"key: value\" line: %2").arg(line, what);
    case Kind::NoRecord:
        return tr("Line %1 comes before the first \"file:\" line: %2").arg(line, what);
    case Kind::NoKey:
        return tr("Line %1 goes on a value, but no key comes before it: %2").arg(line, what);
    case Kind::EmptyFileName:
        return tr("Line %1 names no game file.").arg(line);
    case Kind::NotUtf8:
        return tr("Line %1 is not UTF-8 text.").arg(line);
    case Kind::BadYear:
        return tr("Line %1: the year \"%2\" is none of 1987, 1987-05 or 1987-05-14.").arg(line, what);
    case Kind::BadPlayers:
        return tr("Line %1: the players \"%2\" are neither a number like 2 nor a range like 1-4.").arg(line, what);
    }
    return {};
}

}  // namespace vdz
