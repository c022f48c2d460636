#pragma once

#include "options/options_record.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vdz {

// The options file's layout, on bytes in memory: the record encoded over the
// bytes a file held before, the Options dialog's checked read and the catalog
// window's lenient reads. No magic number, version or checksum: the lengths
// lead the readers.
class OptionsFormat {
public:
    // Entry counts of the dialog's lists; the checked read rejects positions past them.
    static constexpr int kFramesEntries = 10;
    static constexpr int kSampleRateEntries = 3;
    static constexpr int kSoundCardEntries = 8;
    static constexpr int kIntEntries = 500;

    // Longest text a 16-bit length field can describe.
    static constexpr std::size_t kMaxTextLength = 32767;
    // The largest record any length fields can describe: no reader looks further.
    static constexpr std::size_t kMaxRecord = 4 + kMaxTextLength + 48 + kMaxTextLength;

    // The record's length in bytes.
    static std::size_t length(const OptionsRecord& record);

    // prior with the record written over it: gap bytes and bytes past the
    // record keep what prior held.
    static std::vector<unsigned char> overlay(std::vector<unsigned char> prior, const OptionsRecord& record);

    // The full, checked read used by the Options dialog. Empty on any fault of
    // the data; `error` then says which.
    static std::optional<OptionsRecord> readChecked(const std::vector<unsigned char>& bytes, std::string& error);

    // The catalog window's two reads. They never fail: short or inconsistent
    // bytes give an empty path and an empty switch string.
    struct PathRead {
        std::string path;
        std::int64_t position = 0;  // 4 + N, where the switch string's read goes on from
    };
    // position is -1 when the path cannot be read; readSwitches then gives "".
    // The path counts only where the whole record follows it.
    static PathRead readPath(const std::vector<unsigned char>& bytes);
    static std::string readSwitches(const std::vector<unsigned char>& bytes, std::int64_t pathEnd);
};

}  // namespace vdz
