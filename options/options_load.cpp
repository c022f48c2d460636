/*
 * Finds, opens and reads the options file in one go and returns every outcome as a value, with the
 * file still held open.
 */
#include "options/options_load.h"

#include <utility>

namespace vdz {

OptionsLoad OptionsLoad::read(const std::filesystem::path& programDir)
{
    OptionsLoad load;
    load.location = OptionsFile::locate(programDir);
    load.opened = load.file->open(load.location);
    if (!load.opened) {
        load.error = load.file->error();
        return load;
    }
    // A length of -1 (error) is not taken for empty: the checked read runs and leaves its reason
    // in the file's error(), not in load.error.
    load.empty = load.file->length() == 0;
    if (!load.empty)
        load.record = load.file->readChecked();
    return load;
}

OptionsLoad OptionsLoad::failed(const std::filesystem::path& programDir, const std::string& error)
{
    OptionsLoad load;
    load.location = programDir / OptionsFile::kFileName;
    load.error = error;
    return load;
}

}  // namespace vdz
