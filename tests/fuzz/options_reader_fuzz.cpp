// Any bytes at all as an options file: the readers must neither crash nor
// allocate beyond the input, and what the checked read accepts must be
// exactly what the catalog's reads see.
#include "options/options_file.h"

#include "fuzz_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vdz::fuzz::writeScratch(data, size);
    vdz::OptionsFile file;
    if (!file.open(vdz::fuzz::scratchFile()))
        std::abort();
    const auto record = file.readChecked();
    const auto path = file.readPath();
    const std::string switches = file.readSwitches(path.position);
    if (record) {
        if (path.path != record->Path || switches != record->Switches)
            std::abort();
        // Writing an accepted record back over its own file changes no byte.
        const std::vector<unsigned char> input(data, data + size);
        if (vdz::OptionsFile::overlay(input, *record) != input)
            std::abort();
    }
    return 0;
}
