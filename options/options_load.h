#pragma once

#include "options/options_file.h"
#include "options/options_record.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace vdz {

// What the Options dialog opens with: the options file found, opened (it is
// kept open for the dialog's save) and read, checked. It waits on the file
// system, so it is read where waiting does no harm.
struct OptionsLoad {
    std::shared_ptr<OptionsFile> file = std::make_shared<OptionsFile>();
    std::filesystem::path location;
    bool opened = false;
    std::string error;  // why it could not be opened
    bool empty = false;
    // The checked read of a file that is not empty; none where it fails.
    std::optional<OptionsRecord> record;

    static OptionsLoad read(const std::filesystem::path& programDir);
    // A load that could not be made: told as a file that cannot be opened.
    static OptionsLoad failed(const std::filesystem::path& programDir, const std::string& error);
};

}  // namespace vdz
