/*
 * Builds a tooltip's lines from a file name and the game's information, leaving out facts that are
 * empty and cutting a long description short.
 */
#include "catalog/control/game_info_summary.h"

#include "catalog/collection/game_info.h"
#include "platform/qt/display_text.h"

#include <QCoreApplication>

#include <string>

namespace vdz {

namespace {

// The description's lines a tooltip shows, and how long each may be.
constexpr int kDescriptionLines = 3;
// Includes the three dots: a line of 100 is cut to its first 77 and ends at 80.
constexpr int kLineLength = 80;

QString text(const std::string& value)
{
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

}  // namespace

// The file name is put in unconditionally, so the result has at least one line.
QStringList GameInfoSummary::lines(std::string_view fileName, const GameInfo& info)
{
    // The context must be the same as in the QT_TRANSLATE_NOOP marks below, or the labels'
    // translations are not found.
    const auto tr = [](const char* source) { return QCoreApplication::translate("GameInfoSummary", source); };
    QStringList lines{DisplayText::of(fileName)};
    const struct {
        const char* label;
        const std::string& value;
    } facts[] = {
        {QT_TRANSLATE_NOOP("GameInfoSummary", "Year: %1"), info.year},
        {QT_TRANSLATE_NOOP("GameInfoSummary", "Developer: %1"), info.developer},
        {QT_TRANSLATE_NOOP("GameInfoSummary", "Publisher: %1"), info.publisher},
        {QT_TRANSLATE_NOOP("GameInfoSummary", "Genre: %1"), info.genre},
        {QT_TRANSLATE_NOOP("GameInfoSummary", "Players: %1"), info.players},
    };
    // Line breaks inside a value become spaces, so that each fact takes one line.
    for (const auto& fact : facts)
        if (!fact.value.empty())
            lines.append(tr(fact.label).arg(text(fact.value).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    if (!info.description.empty()) {
        const QStringList description = text(info.description).split(QLatin1Char('\n'));
        for (int i = 0; i < description.size() && i < kDescriptionLines; ++i) {
            QString line = description[i];
            if (line.size() > kLineLength)
                line = line.left(kLineLength - 3) + QStringLiteral("...");
            lines.append(line);
        }
        // Tells that lines were left out: a description of five gives three and then the dots.
        if (description.size() > kDescriptionLines)
            lines.append(QStringLiteral("..."));
    }
    return lines;
}

}  // namespace vdz
