// Any bytes at all as an options file: the readers must neither crash nor
// allocate beyond the input, and what the checked read accepts must be
// exactly what the catalog's reads see.
#include "options/options_format.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<unsigned char> input(data, data + size);
    std::string error;
    const auto record = vdz::OptionsFormat::readChecked(input, error);
    const auto path = vdz::OptionsFormat::readPath(input);
    const std::string switches = vdz::OptionsFormat::readSwitches(input, path.position);
    if (record) {
        if (path.path != record->Path || switches != record->Switches)
            std::abort();
        // Writing an accepted record back over its own bytes changes none.
        if (vdz::OptionsFormat::overlay(input, *record) != input)
            std::abort();
    }
    return 0;
}
