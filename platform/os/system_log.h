#pragma once

#include <string>

namespace vdz {

// What must not go unsaid when no window is left to say it: one line on
// standard error and in the system log (the journal on most desktops).
class SystemLog {
public:
    static void warn(const std::string& line);
};

}  // namespace vdz
