#include "platform/qt/qt_file_open_dialog.h"

#include "platform/qt/display_text.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <filesystem>
#include <optional>

#include "platform/os/path_resolver.h"
#include "platform/qt/background.h"
#include "platform/qt/qt_message_box.h"

namespace vdz {

namespace {

// The folder part of a chosen name, found as the rest of the program finds
// names: without regard to letter case. Asked off the window's thread, as the
// folder may be on a file system that does not answer: then nothing.
//
// Both checks here wait, within the bound and with events going on, because
// this service answers its caller with the name chosen, as the common dialog
// it stands for does, and the file dialog is a modal loop of its own already:
// the checks sit between its exec() and the next one, where an answer that
// came later would find no dialog to go back to.
std::optional<bool> folderExists(const QString& file)
{
    const std::filesystem::path folder = DisplayText::bytesOf(QFileInfo(file).absolutePath());
    return Background::wait<bool>([folder] {
        const auto found = PathResolver::resolve(folder);
        std::error_code ec;
        return found && std::filesystem::is_directory(*found, ec);
    });
}

// The folder of that file as it is spelt on disk, asked off the window's
// thread; nothing when there is none or it does not answer.
std::optional<QString> folderOf(const QString& file)
{
    if (file.trimmed().isEmpty())
        return std::nullopt;
    const std::filesystem::path folder = DisplayText::bytesOf(QFileInfo(file).absolutePath());
    const std::optional<std::optional<std::filesystem::path>> found =
        Background::wait<std::optional<std::filesystem::path>>([folder]() -> std::optional<std::filesystem::path> {
            const auto resolved = PathResolver::resolve(folder);
            std::error_code ec;
            if (!resolved || !std::filesystem::is_directory(*resolved, ec))
                return std::nullopt;
            return resolved;
        });
    if (!found || !*found)
        return std::nullopt;
    return DisplayText::ofPath(**found);
}

}  // namespace

QStringList QtFileOpenDialog::nameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QStringList trimmed;
        for (const QString& pattern : patterns) {
            if (!pattern.trimmed().isEmpty())
                trimmed.append(pattern.trimmed());
        }
        if (trimmed.isEmpty())
            continue;
        result.append(QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), trimmed.join(QLatin1Char(' '))));
    }
    return result;
}

QString QtFileOpenDialog::run(QWidget* parent, const Request& request)
{
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Any typed name is let through; the folder test below is ours.
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = nameFilters(request.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    // Patterns match in any letter case, whatever the default of the Qt at hand.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    // Never the folder the program happened to be started from.
    dialog.setDirectory(folderOf(request.startAt).value_or(QDir::homePath()));

    while (dialog.exec() == QDialog::Accepted) {
        const QStringList files = dialog.selectedFiles();
        if (files.isEmpty())
            break;
        const QString chosen = QFileInfo(files.first()).absoluteFilePath();
        if (!(request.flags & kPathMustExist))
            return chosen;
        const std::optional<bool> exists = folderExists(chosen);
        if (exists && *exists)
            return chosen;
        const QString folder = QDir::toNativeSeparators(QFileInfo(chosen).absolutePath());
        QtMessageBox().show(
            &dialog,
            exists ? QFileDialog::tr("The folder \"%1\" does not exist.").arg(folder)
                   : QCoreApplication::translate("QtFileOpenDialog", "The folder %1 does not answer.").arg(folder));
    }
    return {};
}

}  // namespace vdz
