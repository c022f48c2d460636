#include "catalog/collection/natural_order.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace vdz {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline unsigned char upperByte(char c)
{
    return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
}

// Eight bytes at once, each judged by itself: the high bit of every byte
// that lies between `from` and `to` (ASCII, inclusive).
inline std::uint64_t bytesBetween(std::uint64_t word, unsigned char from, unsigned char to)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    // Seven bits a byte, so adding stays within each byte.
    const std::uint64_t low = word & ~kHigh;
    const std::uint64_t atLeastFrom = low + kOnes * (0x80 - from);
    const std::uint64_t pastTo = low + kOnes * (0x80 - to - 1);
    return atLeastFrom & ~pastTo & ~word & kHigh;
}

inline std::uint64_t digitBytes(std::uint64_t word)
{
    return bytesBetween(word, '0', '9');
}

// ASCII letters upper-cased, eight bytes at once, as upperByte does one.
inline std::uint64_t upperWord(std::uint64_t word)
{
    return word - (bytesBetween(word, 'a', 'z') >> 2);
}

// A name's sort key, byte by byte, made as it is read rather than built in a
// string: letters folded, each run of digits given as a marker, its
// significant length in two bytes and its digits.
class KeyBytes {
public:
    explicit KeyBytes(std::string_view name) : at_(name.data()), end_(name.data() + name.size()) {}

    // The next byte; -1 past the end, so a key that ends sorts first.
    int next()
    {
        if (header_ < 3)
            return marker_[header_++];
        if (digits_ < digitsEnd_)
            return static_cast<unsigned char>(*digits_++);
        if (at_ == end_)
            return -1;
        if (!isDigit(*at_))
            return upperByte(*at_++);
        const char* runEnd = at_;
        while (runEnd < end_ && isDigit(*runEnd))
            ++runEnd;
        const char* first = at_;
        while (first + 1 < runEnd && *first == '0')
            ++first;
        // Names are short (a file name is at most 255 bytes), so two bytes hold any length.
        const auto length = static_cast<std::size_t>(runEnd - first);
        marker_[1] = static_cast<unsigned char>((length >> 8) & 0xff);
        marker_[2] = static_cast<unsigned char>(length & 0xff);
        header_ = 1;
        digits_ = first;
        digitsEnd_ = runEnd;
        at_ = runEnd;
        return marker_[0];
    }

private:
    const char* at_;
    const char* end_;
    unsigned char marker_[3] = {'0', 0, 0};
    int header_ = 3;  // the marker's next byte; 3 when none is due
    const char* digits_ = nullptr;
    const char* digitsEnd_ = nullptr;
};

// The order of the two names' keys: negative, zero or positive.
int compareKeys(std::string_view a, std::string_view b)
{
    KeyBytes ka(a);
    KeyBytes kb(b);
    while (true) {
        const int x = ka.next();
        const int y = kb.next();
        if (x != y)
            return x - y;
        if (x < 0)
            return 0;
    }
}

}  // namespace

bool NaturalOrder::less(std::string_view a, std::string_view b)
{
    const int order = compareKeys(a, b);
    return order != 0 ? order < 0 : a < b;
}

NaturalOrder::Key NaturalOrder::key(std::string_view name, std::uint32_t index)
{
    // Built only as far as the prefix goes, and one byte beyond to know
    // whether the key is longer. Letters go eight at a time while eight are
    // left; the buffer has room for what a step writes past the prefix.
    constexpr std::size_t kPrefix = 16;
    constexpr std::size_t kRoom = 32;
    unsigned char bytes[kRoom] = {};
    std::size_t length = 0;
    const char* p = name.data();
    const char* const end = p + name.size();
    while (p < end && length <= kPrefix) {
        if (end - p >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, 8);
            const std::uint64_t digits = digitBytes(word);
            const auto letters = static_cast<std::size_t>(digits ? std::countr_zero(digits) / 8 : 8);
            if (letters > 0) {
                // Only the letters' bytes: the rest stay zero until the digits take them.
                word = upperWord(word) & (letters == 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * letters)) - 1);
                std::memcpy(bytes + length, &word, 8);
                length += letters;
                p += letters;
                continue;
            }
        } else if (!isDigit(*p)) {
            bytes[length++] = upperByte(*p++);
            continue;
        }
        const char* runEnd = p;
        while (runEnd < end && isDigit(*runEnd))
            ++runEnd;
        const char* first = p;
        while (first + 1 < runEnd && *first == '0')
            ++first;
        const auto digits = static_cast<std::size_t>(runEnd - first);
        bytes[length] = '0';
        bytes[length + 1] = static_cast<unsigned char>((digits >> 8) & 0xff);
        bytes[length + 2] = static_cast<unsigned char>(digits & 0xff);
        length += 3;
        std::memcpy(bytes + length, first, std::min(digits, kRoom - length));
        length += digits;
        p = runEnd;
    }
    Key entry{0, 0, index, p == end && length <= kPrefix};
    std::memcpy(&entry.high, bytes, 8);
    std::memcpy(&entry.low, bytes + 8, 8);
    entry.high = __builtin_bswap64(entry.high);
    entry.low = __builtin_bswap64(entry.low);
    return entry;
}

bool NaturalOrder::lessTied(std::string_view a, std::string_view b, bool bothComplete)
{
    return bothComplete ? a < b : less(a, b);
}

}  // namespace vdz
