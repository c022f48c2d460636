/*
 * Turns an OptionsRecord into the bytes of the options file and back, on byte vectors alone; no
 * file is touched and nothing is kept between calls. Only the path's length and text have fixed
 * places: what follows is found at 4 + N, N being the path's length in bytes, and the switch text
 * ends the record. The writer and the readers share one set of offsets, so a change to an offset
 * moves both sides together. The lenient reads go in two steps: readPath hands out the position
 * where the path ended, and readSwitches goes on from it.
 */
#include "options/options_format.h"

#include <cstring>
#include <utility>

namespace vdz {

namespace {

// Offsets after the path, relative to 4 + N. Every 16-bit value sits in a
// 4-byte slot whose second half nobody touches.
constexpr std::int64_t kNordtsc = 0;
constexpr std::int64_t kVsync = 4;
constexpr std::int64_t kJoy = 8;
constexpr std::int64_t kRx = 12;
constexpr std::int64_t kRy = 16;
// A 32-bit value that fills its slot, as the switch length at 40 does.
constexpr std::int64_t kRegSpeed = 20;
constexpr std::int64_t kSampleRate = 24;
constexpr std::int64_t kSoundCard = 28;
constexpr std::int64_t kFrames = 32;
constexpr std::int64_t kInt = 36;
constexpr std::int64_t kSwitchLength = 40;
// The tag and the second length share one slot, two bytes each.
constexpr std::int64_t kTag = 44;
constexpr std::int64_t kTagLength = 46;
constexpr std::int64_t kSwitchText = 48;
constexpr std::int16_t kTextTag = 8;

// Ties the literal 48 in the header to kSwitchText: 4 + 32767 + 48 + 32767 = 65586 bytes.
static_assert(OptionsFormat::kMaxRecord
              == 4 + OptionsFormat::kMaxTextLength + kSwitchText + OptionsFormat::kMaxTextLength);

// Little-endian views over a byte buffer; `ok` goes false on a read past the end.
class Reader {
public:
    // Keeps a reference, so the vector must outlive the Reader.
    explicit Reader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}

    // The getters below index without a check of their own, so callers ask here first. A count of
    // 0 at the very end passes, which lets an empty text close the record.
    bool has(std::int64_t offset, std::int64_t count) const
    {
        return offset >= 0 && count >= 0 && offset + count <= static_cast<std::int64_t>(bytes_.size());
    }
    std::int16_t int16(std::int64_t offset) const
    {
        // The cast brings the sign back: bytes FF FF make 65535, which becomes -1, the list
        // position for none.
        return static_cast<std::int16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
    }
    std::int32_t int32(std::int64_t offset) const
    {
        // Each byte is made unsigned 32-bit before its shift; as a plain int, a top byte of 80 hex
        // or more would be shifted into the sign bit.
        const std::uint32_t value = static_cast<std::uint32_t>(bytes_[offset])
            | (static_cast<std::uint32_t>(bytes_[offset + 1]) << 8)
            | (static_cast<std::uint32_t>(bytes_[offset + 2]) << 16)
            | (static_cast<std::uint32_t>(bytes_[offset + 3]) << 24);
        return static_cast<std::int32_t>(value);
    }
    std::string text(std::int64_t offset, std::int64_t count) const
    {
        return std::string(bytes_.begin() + offset, bytes_.begin() + offset + count);
    }

private:
    const std::vector<unsigned char>& bytes_;
};

// Low byte first, as Reader::int16 takes it. The buffer must already be long enough; overlay grows
// it before the first put.
void put16(std::vector<unsigned char>& bytes, std::size_t offset, std::int16_t value)
{
    const auto v = static_cast<std::uint16_t>(value);
    bytes[offset] = static_cast<unsigned char>(v & 0xff);
    bytes[offset + 1] = static_cast<unsigned char>(v >> 8);
}

void put32(std::vector<unsigned char>& bytes, std::size_t offset, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<unsigned char>((v >> (8 * i)) & 0xff);
}

void putText(std::vector<unsigned char>& bytes, std::size_t offset, const std::string& text)
{
    // No terminator is written: the length fields alone tell a reader where the text stops.
    std::memcpy(bytes.data() + offset, text.data(), text.size());
}

}  // namespace

std::size_t OptionsFormat::length(const OptionsRecord& record)
{
    // The fixed part is 4 + 48 = 52 bytes, so a 10-byte path with 30 bytes of switches takes 92.
    return 4 + record.Path.size() + kSwitchText + record.Switches.size();
}

// Neither text may be longer than kMaxTextLength, because the lengths are narrowed to 16 bits
// here: 40000 would be stored as -25536, which the readers reject.
std::vector<unsigned char> OptionsFormat::overlay(std::vector<unsigned char> prior, const OptionsRecord& record)
{
    const std::size_t n = record.Path.size();
    const std::size_t l = record.Switches.size();
    const std::size_t end = length(record);
    // Grows but never shrinks the buffer. Added bytes are zero, so in a new file the unused halves
    // of the slots hold 0.
    if (prior.size() < end)
        prior.resize(end, 0);
    // A path of another length shifts each later field; the gaps then keep whatever old bytes lie
    // at their new places.
    const std::size_t base = 4 + n;
    put16(prior, 0, static_cast<std::int16_t>(n));
    putText(prior, 4, record.Path);
    put16(prior, base + kNordtsc, record.Nordtsc);
    put16(prior, base + kVsync, record.Vsync);
    put16(prior, base + kJoy, record.Joy);
    put16(prior, base + kRx, record.Rx);
    put16(prior, base + kRy, record.Ry);
    put32(prior, base + kRegSpeed, record.RegSpeed);
    put16(prior, base + kSampleRate, record.SampleRate);
    put16(prior, base + kSoundCard, record.SoundCard);
    put16(prior, base + kFrames, record.Frames);
    put16(prior, base + kInt, record.Int);
    // The switch length is stored twice, here and behind the tag, and the readers demand that both
    // agree.
    put32(prior, base + kSwitchLength, static_cast<std::int32_t>(l));
    put16(prior, base + kTag, kTextTag);
    put16(prior, base + kTagLength, static_cast<std::int16_t>(l));
    putText(prior, base + kSwitchText, record.Switches);
    return prior;
}

// Checks run from the front of the record and stop at the first fault, each bounds check ahead of
// the reads that rely on it. Bytes past the record are not looked at.
std::optional<OptionsRecord> OptionsFormat::readChecked(const std::vector<unsigned char>& bytes, std::string& error)
{
    error.clear();
    const Reader in(bytes);
    auto fail = [&error](std::string why) {
        error = std::move(why);
        return std::nullopt;
    };

    if (!in.has(0, 2))
        return fail("The file ends inside the record");
    const std::int64_t n = in.int16(0);
    if (n < 0)
        return fail("Negative path length");
    const std::int64_t base = 4 + n;
    if (!in.has(4, n))
        return fail("The path runs past the end of the file");
    // This one check covers each fixed field, so the reads down to the second switch length need
    // none of their own.
    if (!in.has(base, kSwitchText))
        return fail("The file ends inside the record");

    OptionsRecord record;
    record.Path = in.text(4, n);
    // The three states lie 4 bytes apart in this order, which is what 4 * i below counts on.
    std::int16_t* const checks[] = {&record.Nordtsc, &record.Vsync, &record.Joy};
    for (int i = 0; i < 3; ++i) {
        const std::int16_t state = in.int16(base + kNordtsc + 4 * i);
        if (state < 0 || state > 2)
            return fail("A check-box state is not 0, 1 or 2");
        *checks[i] = state;
    }
    record.Rx = in.int16(base + kRx);
    record.Ry = in.int16(base + kRy);
    record.RegSpeed = in.int32(base + kRegSpeed);
    const struct {
        std::int64_t offset;
        int entries;
        std::int16_t* field;
    } lists[] = {
        {kSampleRate, kSampleRateEntries, &record.SampleRate},
        {kSoundCard, kSoundCardEntries, &record.SoundCard},
        {kFrames, kFramesEntries, &record.Frames},
        {kInt, kIntEntries, &record.Int},
    };
    for (const auto& list : lists) {
        const std::int16_t position = in.int16(base + list.offset);
        // For the three sample rates this lets -1, 0, 1 and 2 through.
        if (position < -1 || position >= list.entries)
            return fail("A list position is out of range");
        *list.field = position;
    }

    const std::int64_t l = in.int32(base + kSwitchLength);
    if (l < 0)
        return fail("Negative switch-string length");
    if (in.int16(base + kTag) != kTextTag)
        return fail("The switch string is not tagged as text");
    // The second length is a signed 16-bit value, so agreement also holds l to 32767 at most.
    if (in.int16(base + kTagLength) != l)
        return fail("The switch string's two lengths disagree");
    if (!in.has(base + kSwitchText, l))
        return fail("The switch string runs past the end of the file");
    record.Switches = in.text(base + kSwitchText, l);
    return record;
}

namespace {

// The switch text of a consistent record whose path ends at pathEnd.
std::optional<std::string> switchesAt(const std::vector<unsigned char>& bytes, std::int64_t pathEnd)
{
    const Reader in(bytes);
    // A pathEnd of -1, readPath's sign for an unreadable path, ends here. The 8 bytes asked for
    // hold both lengths and the tag.
    if (pathEnd < 0 || !in.has(pathEnd + kSwitchLength, kSwitchText - kSwitchLength))
        return std::nullopt;
    const std::int64_t l = in.int32(pathEnd + kSwitchLength);
    if (l < 0 || in.int16(pathEnd + kTag) != kTextTag || in.int16(pathEnd + kTagLength) != l)
        return std::nullopt;
    if (!in.has(pathEnd + kSwitchText, l))
        return std::nullopt;
    return in.text(pathEnd + kSwitchText, l);
}

}  // namespace

OptionsFormat::PathRead OptionsFormat::readPath(const std::vector<unsigned char>& bytes)
{
    const Reader in(bytes);
    if (!in.has(0, 2))
        return {{}, -1};
    const std::int64_t n = in.int16(0);
    // switchesAt serves as a test here and its text is dropped. Check-box states and list
    // positions are not looked at, so a record that readChecked rejects for a state of 3 can still
    // give its path.
    if (n < 0 || !in.has(4, n) || switchesAt(bytes, 4 + n) == std::nullopt)
        return {{}, -1};
    return {in.text(4, n), 4 + n};
}

std::string OptionsFormat::readSwitches(const std::vector<unsigned char>& bytes, std::int64_t pathEnd)
{
    // A faulty record and a switch text of length 0 come out alike.
    return switchesAt(bytes, pathEnd).value_or(std::string());
}

}  // namespace vdz
