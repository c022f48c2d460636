/*
 * Keeps one game's own switch values as text by field and converts them to and from the names they
 * are stored under. To build a switch string, the global record becomes settings, the game's
 * values are laid over them, and the settings make the string. The helpers split the fields into
 * numbers and texts and must agree: a field for which numberIn() gives null has to be known to
 * textIn(), whose result is used unchecked.
 */
#include "options/own_switches.h"

#include <charconv>
#include <iterator>

namespace vdz {

namespace {

// In the order of Field and kFields: nameOf() indexes by the enum's value, fieldNamed() goes from
// the index back to kFields. The assert below compares only the counts, so a new field must be put
// at the same place in all three.
constexpr const char* kNames[] = {"nordtsc",  "vsync",       "joystick",   "rx",     "ry",
                                  "regspeed", "sample-rate", "sound-card", "frames", "int"};
static_assert(std::size(kNames) == std::size(OwnSwitches::kFields));

std::optional<int> numberOf(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number: "12" and "-1" pass, while "", "12a", "+1" and a value too
    // large for int do not.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool isNumberField(OwnSwitches::Field field)
{
    using F = OwnSwitches::Field;
    return field != F::Rx && field != F::Ry && field != F::RegSpeed;
}

int* numberIn(SwitchSettings& s, OwnSwitches::Field field)
{
    using F = OwnSwitches::Field;
    switch (field) {
    case F::Nordtsc:
        return &s.nordtsc;
    case F::Vsync:
        return &s.vsync;
    case F::Joy:
        return &s.joy;
    case F::SampleRate:
        return &s.sampleRate;
    case F::SoundCard:
        return &s.soundCard;
    case F::Frames:
        return &s.frames;
    case F::Int:
        return &s.intPosition;
    default:
        return nullptr;
    }
}

std::string* textIn(SwitchSettings& s, OwnSwitches::Field field)
{
    using F = OwnSwitches::Field;
    switch (field) {
    case F::Rx:
        return &s.rx;
    case F::Ry:
        return &s.ry;
    case F::RegSpeed:
        return &s.regSpeed;
    default:
        return nullptr;
    }
}

}  // namespace

std::string_view OwnSwitches::nameOf(Field field)
{
    return kNames[static_cast<int>(field)];
}

std::optional<OwnSwitches::Field> OwnSwitches::fieldNamed(std::string_view name)
{
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        if (name == kNames[i])
            return kFields[i];
    return std::nullopt;
}

OwnSwitches OwnSwitches::fromStored(const std::map<std::string, std::string>& stored)
{
    OwnSwitches own;
    for (const auto& [name, value] : stored) {
        const std::optional<Field> field = fieldNamed(name);
        // Text fields are taken as stored, even when empty; only number fields are tested.
        if (!field || (isNumberField(*field) && !numberOf(value)))
            continue;
        own.values[*field] = value;
    }
    return own;
}

std::map<std::string, std::string> OwnSwitches::stored() const
{
    std::map<std::string, std::string> out;
    for (const auto& [field, value] : values)
        out.emplace(nameOf(field), value);
    return out;
}

std::string OwnSwitches::valueIn(const SwitchSettings& settings, Field field)
{
    // The helpers hand out pointers for writing, so they get a copy and the caller's settings stay
    // const.
    SwitchSettings copy = settings;
    if (const int* number = numberIn(copy, field))
        return std::to_string(*number);
    return *textIn(copy, field);
}

SwitchSettings OwnSwitches::over(SwitchSettings settings) const
{
    for (const auto& [field, value] : values) {
        if (int* number = numberIn(settings, field)) {
            // A number that does not parse leaves the global value standing; values can be filled
            // without passing through fromStored().
            if (const std::optional<int> parsed = numberOf(value))
                *number = *parsed;
        } else {
            *textIn(settings, field) = value;
        }
    }
    return settings;
}

std::string OwnSwitches::switchesFor(const std::string& storedSwitches, const OptionsRecord& global) const
{
    // The global record is not consulted here, so such a game keeps its stored string even when
    // that differs from what the settings would give.
    if (values.empty())
        return storedSwitches;
    return over(SwitchSettings::of(global)).switchString();
}

}  // namespace vdz
