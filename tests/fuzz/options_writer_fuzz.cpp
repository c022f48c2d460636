// Any record written over any prior content reads back as the record written,
// and every byte the record does not own keeps its prior value.
#include "options/options_format.h"

#include <cstdlib>
#include <set>

namespace {

// Draws values from the fuzzer's bytes in order. Once they run out byte() gives 0, so an input of
// any size, even none, still fills a whole record.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::int16_t int16() { return static_cast<std::int16_t>(byte() | (byte() << 8)); }
    std::int32_t int32()
    {
        // The low half passes through uint16_t so that its sign bits do not spread over the high
        // half.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(int16()) << 16
                                         | static_cast<std::uint16_t>(int16()));
    }
    // Both ends are included: within(-1, 3) with byte 7 gives -1 + 7 % 5 = 1.
    std::int16_t within(int low, int high) { return static_cast<std::int16_t>(low + byte() % (high - low + 1)); }
    std::string text()
    {
        // The length is a wish: it is cut to 2000, and the text also ends where the input does.
        const std::size_t length = std::min<std::size_t>(byte() | (byte() << 8), 2000);
        std::string s;
        while (s.size() < length && pos_ < size_)
            s.push_back(static_cast<char>(byte()));
        return s;
    }
    std::vector<unsigned char> rest() { return {data_ + pos_, data_ + size_}; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    vdz::OptionsRecord record;
    record.Path = in.text();
    record.Nordtsc = in.within(0, 2);
    record.Vsync = in.within(0, 2);
    record.Joy = in.within(0, 2);
    record.Rx = in.int16();
    record.Ry = in.int16();
    record.RegSpeed = in.int32();
    record.SampleRate = in.within(-1, vdz::OptionsFormat::kSampleRateEntries - 1);
    record.SoundCard = in.within(-1, vdz::OptionsFormat::kSoundCardEntries - 1);
    record.Frames = in.within(-1, vdz::OptionsFormat::kFramesEntries - 1);
    // The remainder keeps the sign of the value, so everything below -1 is folded into -1
    // afterwards.
    record.Int = static_cast<std::int16_t>(in.int16() % vdz::OptionsFormat::kIntEntries);
    if (record.Int < -1)
        record.Int = -1;
    record.Switches = in.text();
    // Taken last, so that whatever the record did not use becomes the prior content.
    const std::vector<unsigned char> prior = in.rest();

    const std::vector<unsigned char> after = vdz::OptionsFormat::overlay(prior, record);
    std::string error;
    // A refused read yields no record, which also compares unequal and aborts.
    if (vdz::OptionsFormat::readChecked(after, error) != record)
        std::abort();

    // The bytes the record owns: N, the path, the first half of each slot, RegSpeed, L, the tag, L16, the text.
    const std::size_t n = record.Path.size();
    // Four bytes stand before the path and 48 between it and the switch text.
    const std::size_t end = 52 + n + record.Switches.size();
    std::set<std::size_t> owned = {0, 1};
    for (std::size_t i = 4; i < 4 + n; ++i)
        owned.insert(i);
    // Offsets count from the end of the path. 20 and 40 are left out because RegSpeed and L own
    // all four of their bytes, added below.
    for (std::size_t slot : {0, 4, 8, 12, 16, 24, 28, 32, 36, 44, 46}) {
        owned.insert(4 + n + slot);
        owned.insert(5 + n + slot);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        owned.insert(24 + n + i);
        owned.insert(44 + n + i);
    }
    for (std::size_t i = 52 + n; i < end; ++i)
        owned.insert(i);
    if (after.size() != std::max(prior.size(), end))
        std::abort();
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (owned.count(i))
            continue;
        // Gaps beyond the end of the prior content must be filled with zeros.
        const unsigned char expected = i < prior.size() ? prior[i] : 0;
        if (after[i] != expected)
            std::abort();
    }
    return 0;
}
