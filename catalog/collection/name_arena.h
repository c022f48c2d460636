#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vdz {

// Names end to end in one block of bytes, each behind its length, and each
// known by where it starts: a name costs its bytes and one more, not a string
// object of its own. Names are only added; a holder that drops many copies
// the ones it keeps into a fresh arena.
class NameArena {
public:
    using Id = std::uint32_t;

    Id add(std::string_view name)
    {
        const auto id = static_cast<Id>(bytes_.size());
        if (name.size() < kLong) {
            bytes_.push_back(static_cast<char>(name.size()));
        } else {
            bytes_.push_back(static_cast<char>(kLong));
            const auto length = static_cast<std::uint32_t>(name.size());
            bytes_.append(reinterpret_cast<const char*>(&length), sizeof length);
        }
        bytes_.append(name);
        return id;
    }

    std::string_view operator[](Id id) const
    {
        const char* at = bytes_.data() + id;
        std::size_t length = static_cast<unsigned char>(*at++);
        if (length == kLong) {
            std::uint32_t longLength = 0;
            std::memcpy(&longLength, at, sizeof longLength);
            length = longLength;
            at += sizeof longLength;
        }
        return {at, length};
    }

    // What the names take, their lengths included.
    std::size_t size() const { return bytes_.size(); }
    std::size_t capacity() const { return bytes_.capacity(); }
    void reserve(std::size_t bytes) { bytes_.reserve(bytes); }
    // What a name adds to size().
    static std::size_t cost(std::string_view name)
    {
        return name.size() + (name.size() < kLong ? 1 : 1 + sizeof(std::uint32_t));
    }

private:
    // File names are at most 255 bytes, so one byte holds almost every
    // length; a longer name's follows in four.
    static constexpr std::size_t kLong = 255;

    std::string bytes_;
};

}  // namespace vdz
