/*
 * Puts a game's play record into one translated line: how long ago, how often and how long in all.
 * text() works out the time since the last play and has three helpers word the parts, while
 * length() offers the duration wording by itself.
 */
#include "catalog/control/play_summary.h"

#include "catalog/collection/library_store.h"

#include <QCoreApplication>

namespace vdz {

namespace {

QString ago(std::int64_t seconds)
{
    if (seconds < 60)
        return QCoreApplication::translate("PlaySummary", "just now");
    if (seconds < 3600)
        return QCoreApplication::translate("PlaySummary", "%1 min ago").arg(seconds / 60);
    if (seconds < 86400)
        return QCoreApplication::translate("PlaySummary", "%1 h ago").arg(seconds / 3600);
    // Goes by elapsed time, not the calendar: 86400 to 172799 seconds give "yesterday", and 172800
    // gives "2 days ago".
    const std::int64_t days = seconds / 86400;
    return days == 1 ? QCoreApplication::translate("PlaySummary", "yesterday")
                     : QCoreApplication::translate("PlaySummary", "%1 days ago").arg(days);
}

QString times(std::int64_t count)
{
    if (count == 1)
        return QCoreApplication::translate("PlaySummary", "once");
    if (count == 2)
        return QCoreApplication::translate("PlaySummary", "twice");
    return QCoreApplication::translate("PlaySummary", "%1 times").arg(count);
}

QString duration(std::int64_t seconds)
{
    if (seconds < 60)
        return QCoreApplication::translate("PlaySummary", "%1 s").arg(seconds);
    // Seconds are cut off, not rounded: 119 gives "1 min", 3600 gives "1 h" and 5400 gives "1 h 30
    // min".
    const std::int64_t minutes = seconds / 60;
    if (minutes < 60)
        return QCoreApplication::translate("PlaySummary", "%1 min").arg(minutes);
    return minutes % 60 == 0
        ? QCoreApplication::translate("PlaySummary", "%1 h").arg(minutes / 60)
        : QCoreApplication::translate("PlaySummary", "%1 h %2 min").arg(minutes / 60).arg(minutes % 60);
}

}  // namespace

QString PlaySummary::length(std::int64_t seconds)
{
    return duration(seconds);
}

QString PlaySummary::text(const GameRecord& record, std::int64_t now)
{
    // A game may have a record without a play, as a favourite does; it gets no line.
    if (record.timesPlayed == 0)
        return {};
    // A clock set back shows the play as just now rather than in the future.
    const std::int64_t since = now > record.lastPlayed ? now - record.lastPlayed : 0;
    return QCoreApplication::translate("PlaySummary", "Last played %1, %2, %3 in all")
        .arg(ago(since), times(record.timesPlayed), duration(record.secondsPlayed));
}

}  // namespace vdz
