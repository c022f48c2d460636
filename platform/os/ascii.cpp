/*
 * Applies the header's single-character fold across whole strings.
 */
#include "platform/os/ascii.h"

#include <algorithm>

namespace vdz::ascii {

std::string toUpper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = toUpper(c);
    return out;
}

bool iequals(std::string_view a, std::string_view b)
{
    // Sizes go first: std::equal reads b for as long as a runs.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return toUpper(x) == toUpper(y); });
}

}  // namespace vdz::ascii
