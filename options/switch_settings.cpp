#include "options/switch_settings.h"

namespace vdz {

namespace {

// Numbers carry one leading sign character: a blank for zero and up, else '-'.
std::string signedNumber(int value)
{
    // Appended rather than prepended: GCC 12 at -O3 warns falsely (-Wrestrict)
    // on inserting before a temporary string.
    std::string text = value >= 0 ? " " : "";
    text += std::to_string(value);
    return text;
}

}  // namespace

SwitchSettings SwitchSettings::of(const OptionsRecord& record)
{
    return {
        .nordtsc = record.Nordtsc,
        .vsync = record.Vsync,
        .joy = record.Joy,
        .rx = std::to_string(record.Rx),
        .ry = std::to_string(record.Ry),
        .regSpeed = std::to_string(record.RegSpeed),
        .sampleRate = record.SampleRate,
        .soundCard = record.SoundCard,
        .frames = record.Frames,
        .intPosition = record.Int,
    };
}

std::string SwitchSettings::switchString() const
{
    std::string s;
    if (nordtsc == 1)
        s += " -NORDTSC";
    if (vsync == 1)
        s += " -VSYNC";
    s += joy == 1 ? " -JOY" : " -NOJOY";
    s += " -RX " + rx;
    s += " -RY " + ry;
    s += " -REGSPEED " + regSpeed;
    static constexpr const char* kRates[] = {" -r 11025", " -r 22050", " -r 44100"};
    if (sampleRate >= 0 && sampleRate < 3)
        s += kRates[sampleRate];
    s += " -soundcard " + signedNumber(soundCard + 1);
    s += " -frame " + signedNumber(frames + 1);
    s += " -int " + signedNumber(intPosition + 1);
    return s;
}

}  // namespace vdz
