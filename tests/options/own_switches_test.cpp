/*
 * Checks how a game's own values are laid over the global record to make the switches it starts
 * with, and how those values survive being stored. One helper builds a global record, another a
 * set of own values, and a third runs both through switchesFor and LaunchCommand, so that what is
 * compared is the finished argument list. The stored switch string and the record's settings are
 * separate inputs: a game without own values gets the string, and one with them gets switches
 * built from the settings.
 */
#include "options/own_switches.h"

#include "options/emulator_place.h"
#include "options/launch_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vdz {
namespace {

using Field = OwnSwitches::Field;
using Args = std::vector<std::string>;

// The global record as the Options dialog saves it: its switch string built from its settings.
OptionsRecord global(void (*change)(OptionsRecord&) = nullptr)
{
    // The change is applied before the string is built, so the settings and the stored string
    // agree in every record made here.
    OptionsRecord r = OptionsRecord::defaults();
    if (change)
        change(r);
    r.Switches = SwitchSettings::of(r).switchString();
    return r;
}

Args argumentsOf(const OptionsRecord& record, const OwnSwitches& own)
{
    // The empty place has no game directory, which does not matter, as only the arguments are
    // looked at and not the program found.
    return LaunchCommand::build(EmulatorPlace{}, "GAME.GCS", own.switchesFor(record.Switches, record)).arguments;
}

OwnSwitches own(std::map<Field, std::string> values)
{
    return OwnSwitches{std::move(values)};
}

const Args kGlobal = {"GAME.GCS", "-NOJOY", "-RX",        "320", "-RY",    "240", "-REGSPEED", "15000",
                      "-r",       "22050",  "-soundcard", "2",   "-frame", "1",   "-int",      "60"};

// Some switches are one more than their field: sound card 3 gives -soundcard 4, frames 9 gives
// -frame 10 and interval 499 gives -int 500. A sample rate of -1 leaves out -r altogether.
TEST(OwnSwitches, GameVectorFromGlobalRecordAndOwnValues)
{
    // The string is replaced after it was built, so it says 0320 and 240.0 while the settings stay
    // as they were. If the switches were rebuilt from the settings, the typed forms would be lost.
    OptionsRecord typed = global();
    // Texts as typed reach the stored string only; a game with none gets it byte for byte.
    typed.Switches = " -NOJOY -RX 0320 -RY 240.0 -REGSPEED 15000 -r 22050 -soundcard  2 -frame  1 -int  60";
    const OptionsRecord wider = global([](OptionsRecord& r) { r.Rx = 800; });
    const OptionsRecord loud = global([](OptionsRecord& r) {
        r.Rx = 800;
        r.SoundCard = 3;
    });

    // Erasing one field must leave the other: over the wider record the result has -VSYNC from the
    // own values and -RX 800 from the global ones.
    OwnSwitches taken = own({{Field::Rx, "640"}, {Field::Vsync, "1"}});
    taken.values.erase(Field::Rx);  // "Use Global" for the horizontal resolution

    const struct {
        const char* name;
        OptionsRecord record;
        OwnSwitches own;
        Args expected;
    } cases[] = {
        {"none: today's vector", global(), {}, kGlobal},
        {"none: the stored string as typed",
         typed,
         {},
         {"GAME.GCS", "-NOJOY", "-RX", "0320", "-RY", "240.0", "-REGSPEED", "15000", "-r", "22050", "-soundcard", "2",
          "-frame", "1", "-int", "60"}},
        {"one resolution of its own",
         global(),
         own({{Field::Rx, "640"}}),
         {"GAME.GCS", "-NOJOY", "-RX", "640", "-RY", "240", "-REGSPEED", "15000", "-r", "22050", "-soundcard", "2",
          "-frame", "1", "-int", "60"}},
        {"pinned equal to the global, which changed since", wider, own({{Field::Rx, "320"}}), kGlobal},
        {"a later global change reaches the fields not its own",
         loud,
         own({{Field::Rx, "320"}}),
         {"GAME.GCS", "-NOJOY", "-RX", "320", "-RY", "240", "-REGSPEED", "15000", "-r", "22050", "-soundcard", "4",
          "-frame", "1", "-int", "60"}},
        {"Use Global takes away only its field",
         wider,
         taken,
         {"GAME.GCS", "-VSYNC", "-NOJOY", "-RX", "800", "-RY", "240", "-REGSPEED", "15000", "-r", "22050", "-soundcard",
          "2", "-frame", "1", "-int", "60"}},
        {"every field its own",
         global(),
         own({{Field::Nordtsc, "1"},
              {Field::Vsync, "1"},
              {Field::Joy, "1"},
              {Field::Rx, "1024"},
              {Field::Ry, "768"},
              {Field::RegSpeed, "500"},
              {Field::SampleRate, "-1"},
              {Field::SoundCard, "0"},
              {Field::Frames, "9"},
              {Field::Int, "499"}}),
         {"GAME.GCS", "-NORDTSC", "-VSYNC", "-JOY", "-RX", "1024", "-RY", "768", "-REGSPEED", "500", "-soundcard", "1",
          "-frame", "10", "-int", "500"}},
        {"a greyed box of its own is no switch", global([](OptionsRecord& r) { r.Joy = 1; }), own({{Field::Joy, "2"}}),
         kGlobal},
    };
    // In the last case the global box is ticked and the game's own value is 2; the result is
    // -NOJOY, so the own value still overrides the global one.
    for (const auto& c : cases)
        EXPECT_EQ(argumentsOf(c.record, c.own), c.expected) << c.name;
}

TEST(OwnSwitches, StoredNamesRoundTripAndUnknownOrBadOnesAreLeftOut)
{
    // The values include an unticked box, a greyed one, a fraction, an empty text and a negative
    // number. An empty text is still an own value and must not come back as a missing field.
    const OwnSwitches all = own({{Field::Nordtsc, "1"},
                                 {Field::Vsync, "0"},
                                 {Field::Joy, "2"},
                                 {Field::Rx, "640.5"},
                                 {Field::Ry, ""},
                                 {Field::RegSpeed, "9000"},
                                 {Field::SampleRate, "-1"},
                                 {Field::SoundCard, "7"},
                                 {Field::Frames, "3"},
                                 {Field::Int, "42"}});
    EXPECT_EQ(OwnSwitches::fromStored(all.stored()), all);

    // Entries are judged one by one: the unknown name and the two values that do not fit their
    // fields are dropped, while rx and frames beside them are kept.
    const OwnSwitches read =
        OwnSwitches::fromStored({{"rx", "640"}, {"colour", "red"}, {"vsync", "yes"}, {"int", "12x"}, {"frames", "4"}});
    EXPECT_EQ(read, own({{Field::Rx, "640"}, {Field::Frames, "4"}}));
}

}  // namespace
}  // namespace vdz
