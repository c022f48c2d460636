#include "catalog/collection/natural_order.h"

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
    // whether the key is longer; the bytes are shifted into the two words
    // themselves, which a store of single bytes read back as words would stall.
    constexpr std::size_t kPrefix = 16;
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    std::size_t length = 0;
    auto put = [&](unsigned char c) {
        if (length < 8)
            high = high << 8 | c;
        else if (length < kPrefix)
            low = low << 8 | c;
        ++length;
    };
    const char* p = name.data();
    const char* const end = p + name.size();
    while (p < end && length <= kPrefix) {
        if (!isDigit(*p)) {
            put(upperByte(*p++));
            continue;
        }
        const char* runEnd = p;
        while (runEnd < end && isDigit(*runEnd))
            ++runEnd;
        const char* first = p;
        while (first + 1 < runEnd && *first == '0')
            ++first;
        const auto digits = static_cast<std::size_t>(runEnd - first);
        put('0');
        put(static_cast<unsigned char>((digits >> 8) & 0xff));
        put(static_cast<unsigned char>(digits & 0xff));
        for (const char* d = first; d < runEnd && length <= kPrefix; ++d)
            put(static_cast<unsigned char>(*d));
        p = runEnd;
    }
    // A shorter key is padded with zero bytes, as though it were written from the left.
    if (length < 8) {
        high = length == 0 ? 0 : high << (8 * (8 - length));
    } else if (length < kPrefix) {
        low = length == 8 ? 0 : low << (8 * (kPrefix - length));
    }
    return {high, low, index, p == end && length <= kPrefix};
}

bool NaturalOrder::lessTied(std::string_view a, std::string_view b, bool bothComplete)
{
    return bothComplete ? a < b : less(a, b);
}

}  // namespace vdz
