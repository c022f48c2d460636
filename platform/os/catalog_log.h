#pragma once

#include <string>

namespace vdz {

// What must not go unsaid when no window is left to say it: one line on
// standard error and at the end of the catalog's own log,
// $XDG_STATE_HOME/vadodozav/catalog.log, beside the run logs.
class CatalogLog {
public:
    static void warn(const std::string& line);
    static std::string path();
};

}  // namespace vdz
