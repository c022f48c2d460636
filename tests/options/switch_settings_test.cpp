/*
 * Builds switch strings from hand-filled settings and compares them with the full expected text,
 * blanks included. The cases start from one set of defaults and change what they are about. List
 * positions count from 0 and the numbers in the string are one higher, while the resolution texts
 * pass through as typed.
 */
#include "options/switch_settings.h"

#include <gtest/gtest.h>

namespace vdz {
namespace {

SwitchSettings defaults()
{
    SwitchSettings s;
    s.rx = "320";
    s.ry = "240";
    s.regSpeed = "15000";
    s.sampleRate = 1;
    s.soundCard = 1;
    s.frames = 0;
    s.intPosition = 59;
    return s;
}

TEST(SwitchSettings, BuildsTheSwitchString)
{
    SwitchSettings all = defaults();
    all.nordtsc = all.vsync = all.joy = 1;
    all.sampleRate = 2;
    all.soundCard = 7;
    all.frames = 9;
    all.intPosition = 499;

    SwitchSettings noRate = defaults();
    noRate.sampleRate = -1;

    SwitchSettings asTyped = defaults();
    asTyped.rx = "0320";
    asTyped.ry = " 240.5";
    asTyped.sampleRate = 0;

    SwitchSettings greyed = defaults();  // only 1 counts as checked
    greyed.nordtsc = greyed.vsync = greyed.joy = 2;

    SwitchSettings nothingSelected = defaults();
    // One is added to a position, so -1 gives 0 and -2 gives -1. The minus sign takes the place of
    // the second blank that the other numbers have, and a sampleRate of -1 leaves out -r.
    nothingSelected.sampleRate = nothingSelected.soundCard = nothingSelected.frames = -1;
    nothingSelected.intPosition = -2;

    const struct {
        const char* name;
        SwitchSettings settings;
        std::string expected;
    } cases[] = {
        {"defaults", defaults(), " -NOJOY -RX 320 -RY 240 -REGSPEED 15000 -r 22050 -soundcard  2 -frame  1 -int  60"},
        {"all checked", all,
         " -NORDTSC -VSYNC -JOY -RX 320 -RY 240 -REGSPEED 15000 -r 44100 -soundcard  8 -frame  10 -int  500"},
        {"no sample rate", noRate, " -NOJOY -RX 320 -RY 240 -REGSPEED 15000 -soundcard  2 -frame  1 -int  60"},
        {"texts as typed", asTyped,
         " -NOJOY -RX 0320 -RY  240.5 -REGSPEED 15000 -r 11025 -soundcard  2 -frame  1 -int  60"},
        {"greyed", greyed, " -NOJOY -RX 320 -RY 240 -REGSPEED 15000 -r 22050 -soundcard  2 -frame  1 -int  60"},
        {"signs", nothingSelected, " -NOJOY -RX 320 -RY 240 -REGSPEED 15000 -soundcard  0 -frame  0 -int -1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.settings.switchString(), c.expected) << c.name;
    // The size check on a saved options file counts on this length.
    EXPECT_EQ(defaults().switchString().size(), 81u);
}

}  // namespace
}  // namespace vdz
