#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vdz {

// Looks a bare command name up on PATH, as a shell would.
class CommandSearch {
public:
    // The first executable ordinary file called `name` in a PATH folder.
    static std::optional<std::string> onPath(std::string_view name);
};

}  // namespace vdz
