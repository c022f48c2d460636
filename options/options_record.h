#pragma once

#include <cstdint>
#include <string>

namespace vdz {

// The values the options file carries, in file order. Texts are byte strings
// (UTF-8 on this platform); their lengths in the file count bytes.
struct OptionsRecord {
    std::string Path;          // the emulator's full path, stored upper-cased
    std::int16_t Nordtsc = 0;  // check-box states: 0, 1, or 2 (greyed)
    std::int16_t Vsync = 0;
    std::int16_t Joy = 0;
    std::int16_t Rx = 0;
    std::int16_t Ry = 0;
    std::int32_t RegSpeed = 0;
    std::int16_t SampleRate = 0;  // list positions, 0-based, -1 for none
    std::int16_t SoundCard = 0;
    std::int16_t Frames = 0;
    std::int16_t Int = 0;
    std::string Switches;

    // The settings where none are stored: what the Options dialog shows then.
    // No path, and no switch string: saving makes it from the settings
    // (SwitchSettings::of).
    static OptionsRecord defaults()
    {
        OptionsRecord r;
        r.Rx = 320;
        r.Ry = 240;
        r.RegSpeed = 15000;
        r.SampleRate = 1;  // 22050
        r.SoundCard = 1;
        r.Frames = 0;
        r.Int = 59;  // 60
        return r;
    }

    bool operator==(const OptionsRecord&) const = default;
};

}  // namespace vdz
