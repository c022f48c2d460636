#pragma once

#include <string>
#include <string_view>

namespace vdz::ascii {

// Letter case is folded for a-z only, so text in any script keeps its bytes.
char toUpper(char c);
std::string toUpper(std::string_view text);
bool iequals(std::string_view a, std::string_view b);

}  // namespace vdz::ascii
