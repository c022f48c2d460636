#pragma once

#include <string>

#include "options/options_record.h"

namespace vdz::test {

// The switch string of the Options dialog's default settings.
inline const std::string kDefaultSwitches =
    " -NOJOY -RX 320 -RY 240 -REGSPEED 15000 -r 22050 -soundcard  2 -frame  1 -int  60";

// The record the Options dialog saves with its default settings and this path.
inline OptionsRecord defaultsRecord(std::string path, std::string switches = kDefaultSwitches)
{
    OptionsRecord r = OptionsRecord::defaults();
    r.Path = std::move(path);
    r.Switches = std::move(switches);
    return r;
}

}  // namespace vdz::test
