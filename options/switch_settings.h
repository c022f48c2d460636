#pragma once

#include <string>

#include "options/options_record.h"

namespace vdz {

// The Options dialog's values at the moment of saving, as the switch string
// needs them: check-box states, the three texts exactly as typed, and the four
// list positions (0-based, -1 for none).
struct SwitchSettings {
    int nordtsc = 0;
    int vsync = 0;
    int joy = 0;
    std::string rx;
    std::string ry;
    std::string regSpeed;
    int sampleRate = -1;
    int soundCard = -1;
    int frames = -1;
    int intPosition = -1;

    // A stored record's settings, its numbers written as digits.
    static SwitchSettings of(const OptionsRecord& record);

    // The emulator's command-line switches as one text beginning with a blank.
    std::string switchString() const;
};

}  // namespace vdz
