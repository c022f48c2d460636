/*
 * Decides from the kernel's input class folder whether a joystick or gamepad is there. present()
 * accepts a js entry by its name alone; for an input entry it reads the key capabilities and has
 * hasJoystickButtons() turn the text into a bitmap and test the button ranges.
 */
#include "platform/os/joystick_devices.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace vdz {

namespace {

// The kernel prints the bitmap in words of its unsigned long.
constexpr unsigned kWordBits = sizeof(unsigned long) * CHAR_BIT;

bool anyBit(const std::vector<unsigned long>& lowestFirst, unsigned from, unsigned to)
{
    for (unsigned bit = from; bit <= to; ++bit) {
        // With 64-bit words, bit 288 is bit 32 of word 4. A bit beyond the last word counts as
        // unset, so a short bitmap needs no padding.
        const std::size_t word = bit / kWordBits;
        if (word < lowestFirst.size() && (lowestFirst[word] >> (bit % kWordBits)) & 1UL)
            return true;
    }
    return false;
}

}  // namespace

bool JoystickDevices::hasJoystickButtons(std::string_view keyCapabilities)
{
    std::vector<unsigned long> words;
    const char* at = keyCapabilities.data();
    const char* const end = at + keyCapabilities.size();
    while (at != end) {
        if (*at == ' ' || *at == '\n') {
            ++at;
            continue;
        }
        unsigned long word = 0;
        const auto [next, error] = std::from_chars(at, end, word, 16);
        // Text that is not hexadecimal, or a word too large for unsigned long, makes the whole
        // answer false.
        if (error != std::errc())
            return false;
        words.push_back(word);
        at = next;
    }
    // The highest word is printed first; reversed, the index of a word is its bit number divided
    // by the word size.
    std::reverse(words.begin(), words.end());
    // Joysticks' buttons (trigger to dead), gamepads' (south to right thumb),
    // and the extra buttons of pads with many.
    return anyBit(words, BTN_JOYSTICK, BTN_THUMBR) || anyBit(words, BTN_TRIGGER_HAPPY, BTN_TRIGGER_HAPPY40);
}

bool JoystickDevices::present(const std::filesystem::path& classInput)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(classInput, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // joydev's own devices are joysticks by definition.
        if (name.starts_with("js"))
            return true;
        if (!name.starts_with("input"))
            continue;
        std::ifstream file(it->path() / "capabilities" / "key");
        // A file that cannot be opened reads as an empty string, which gives no words and so no
        // buttons.
        const std::string key{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (hasJoystickButtons(key))
            return true;
    }
    return false;
}

}  // namespace vdz
