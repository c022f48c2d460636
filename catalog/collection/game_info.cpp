/*
 * Checks the text forms of a game's year and player count, and turns a year into a sortable
 * number. Parsing is strict: a wrong length, a stray character or an impossible date makes the
 * whole text invalid.
 */
#include "catalog/collection/game_info.h"

#include <charconv>

namespace vdz {

namespace {

// The number of exactly `digits` digits at text[at], or -1.
int number(const std::string& text, std::size_t at, std::size_t digits)
{
    if (at + digits > text.size())
        return -1;
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

int daysIn(int year, int month)
{
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month must already be 1 to 12, as it indexes the table; yearKey() checks that first.
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// A count of players: 1 to 999, no leading zero.
int playerCount(const std::string& text, std::size_t from, std::size_t to)
{
    if (to <= from || to - from > 3 || text[from] == '0')
        return -1;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data() + from, text.data() + to, value);
    // from_chars stops at the first character that is no digit, so "4x" is refused by the end
    // check.
    return error == std::errc() && end == text.data() + to ? value : -1;
}

}  // namespace

int GameInfo::yearKey(const std::string& year)
{
    const int y = number(year, 0, 4);
    if (y < 0)
        return 0;
    if (year.size() == 4)
        return y * 10000;
    if (year.size() != 7 && year.size() != 10)
        return 0;
    const int month = year[4] == '-' ? number(year, 5, 2) : -1;
    if (month < 1 || month > 12)
        return 0;
    if (year.size() == 7)
        return y * 10000 + month * 100;
    const int day = year[7] == '-' ? number(year, 8, 2) : -1;
    if (day < 1 || day > daysIn(y, month))
        return 0;
    // "1987-05-14" gives 19870000 + 500 + 14 = 19870514, while "1987" alone gives 19870000 and so
    // sorts before it.
    return y * 10000 + month * 100 + day;
}

bool GameInfo::validYear(const std::string& year)
{
    return yearKey(year) > 0;
}

bool GameInfo::validPlayers(const std::string& text)
{
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos)
        return playerCount(text, 0, text.size()) > 0;
    const int least = playerCount(text, 0, dash);
    const int most = playerCount(text, dash + 1, text.size());
    // "1-4" and "2-2" pass, "4-1" does not; a missing side such as "1-" yields -1 and fails too.
    return least > 0 && most >= least;
}

}  // namespace vdz
