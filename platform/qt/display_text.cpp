/*
 * Converts between system bytes and QString by QFile's file-name encoding, in both directions.
 */
#include "platform/qt/display_text.h"

#include <QFile>

namespace vdz {

QString DisplayText::of(std::string_view systemBytes)
{
    // The size is passed along because a string_view need not end in a null.
    return QFile::decodeName(QByteArray(systemBytes.data(), static_cast<qsizetype>(systemBytes.size())));
}

QString DisplayText::ofPath(const std::filesystem::path& path)
{
    return of(std::string_view(path.native()));
}

std::string DisplayText::bytesOf(const QString& text)
{
    return QFile::encodeName(text).toStdString();
}

}  // namespace vdz
