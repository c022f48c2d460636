#include "catalog/collection/natural_order.h"

#include "platform/os/ascii.h"

#include <cstring>
#include <string>

namespace vdz {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A key whose byte order is the natural order ignoring case: letters folded,
// each run of digits written as a marker, its significant length and its digits.
std::string naturalKey(std::string_view name)
{
    std::string key;
    key.reserve(name.size() + 8);
    for (std::size_t i = 0; i < name.size();) {
        if (!isDigit(name[i])) {
            key.push_back(ascii::toUpper(name[i]));
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < name.size() && isDigit(name[end]))
            ++end;
        std::size_t first = i;
        while (first + 1 < end && name[first] == '0')
            ++first;
        const std::size_t length = end - first;
        key.push_back('0');
        // Names are short (a file name is at most 255 bytes), so two bytes hold any length.
        key.push_back(static_cast<char>((length >> 8) & 0xff));
        key.push_back(static_cast<char>(length & 0xff));
        key.append(name.substr(first, length));
        i = end;
    }
    return key;
}

inline unsigned char upperByte(char c)
{
    return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
}

}  // namespace

bool NaturalOrder::less(std::string_view a, std::string_view b)
{
    const std::string ka = naturalKey(a);
    const std::string kb = naturalKey(b);
    if (ka != kb)
        return ka < kb;
    return a < b;
}

NaturalOrder::Key NaturalOrder::key(std::string_view name, std::uint32_t index)
{
    // Built only as far as the prefix goes, and one byte beyond to know
    // whether the key is longer.
    constexpr std::size_t kPrefix = 16;
    unsigned char prefix[kPrefix] = {};
    std::size_t length = 0;
    auto put = [&](unsigned char c) {
        if (length < kPrefix)
            prefix[length] = c;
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
    Key entry{0, 0, index, p == end && length <= kPrefix};
    std::memcpy(&entry.high, prefix, 8);
    std::memcpy(&entry.low, prefix + 8, 8);
    entry.high = __builtin_bswap64(entry.high);
    entry.low = __builtin_bswap64(entry.low);
    return entry;
}

bool NaturalOrder::lessTied(std::string_view a, std::string_view b, bool bothComplete)
{
    if (!bothComplete) {
        const std::string ka = naturalKey(a);
        const std::string kb = naturalKey(b);
        if (ka != kb)
            return ka < kb;
    }
    return a < b;
}

}  // namespace vdz
