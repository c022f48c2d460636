#pragma once

#include <string>
#include <string_view>

namespace vdz::ascii {

// Letter case is folded for a-z only, so text in any script keeps its bytes.
inline char toUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string toUpper(std::string_view text);
bool iequals(std::string_view a, std::string_view b);

}  // namespace vdz::ascii
