#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "options/options_record.h"
#include "options/switch_settings.h"

namespace vdz {

// The switch values one game holds of its own, by field: only those the user
// set for it. A value equal to the global one today is kept all the same, so a
// later change of the global value does not reach that game.
struct OwnSwitches {
    enum class Field { Nordtsc, Vsync, Joy, Rx, Ry, RegSpeed, SampleRate, SoundCard, Frames, Int };
    static constexpr Field kFields[] = {Field::Nordtsc, Field::Vsync,    Field::Joy,        Field::Rx,
                                        Field::Ry,      Field::RegSpeed, Field::SampleRate, Field::SoundCard,
                                        Field::Frames,  Field::Int};

    // Values as the settings carry them: check states and list positions as
    // digits, the three texts as typed.
    std::map<Field, std::string> values;

    // The name a field is stored under.
    static std::string_view nameOf(Field field);
    static std::optional<Field> fieldNamed(std::string_view name);
    // Stored names and values; unknown names and unusable values are left out.
    static OwnSwitches fromStored(const std::map<std::string, std::string>& stored);
    std::map<std::string, std::string> stored() const;

    bool empty() const { return values.empty(); }
    bool has(Field field) const { return values.contains(field); }

    // A field's value in the settings, as the values above hold it.
    static std::string valueIn(const SwitchSettings& settings, Field field);
    // The settings with this game's values laid over them.
    SwitchSettings over(SwitchSettings settings) const;

    // The switch string Play passes for a game: with no values of its own the
    // stored one as it is; else the global record's settings with the game's
    // values laid over them, built as the Options dialog builds the stored one.
    std::string switchesFor(const std::string& storedSwitches, const OptionsRecord& global) const;

    bool operator==(const OwnSwitches&) const = default;
};

}  // namespace vdz
