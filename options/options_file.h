#pragma once

#include "options/options_record.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vdz {

class SaveSteps;

// The options file "options.arv": opened for reading and writing at any
// position, created empty when absent (never through a link, never writable
// by others), never truncated. Closed on destruction.
class OptionsFile {
public:
    static constexpr std::string_view kFileName = "options.arv";

    // Entry counts of the dialog's lists; the checked read rejects positions past them.
    static constexpr int kFramesEntries = 10;
    static constexpr int kSampleRateEntries = 3;
    static constexpr int kSoundCardEntries = 8;
    static constexpr int kIntEntries = 500;

    // Longest text a 16-bit length field can describe.
    static constexpr std::size_t kMaxTextLength = 32767;

    OptionsFile() = default;
    ~OptionsFile();
    OptionsFile(const OptionsFile&) = delete;
    OptionsFile& operator=(const OptionsFile&) = delete;
    OptionsFile(OptionsFile&& other) noexcept;
    OptionsFile& operator=(OptionsFile&& other) noexcept;

    // Where the options file of a program living in programDir is: an existing
    // entry whose name matches "options.arv" in any letter case, else that name.
    static std::filesystem::path locate(const std::filesystem::path& programDir);

    // Opens (creating when absent) the file. On failure returns false and
    // error() tells why; the object stays closed.
    bool open(const std::filesystem::path& file);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    const std::filesystem::path& path() const { return path_; }
    const std::string& error() const { return error_; }

    // Current length in bytes; -1 when closed or on error.
    std::int64_t length() const;

    // Reads up to count bytes at offset; fewer at the end of the file.
    std::vector<unsigned char> readAt(std::int64_t offset, std::size_t count) const;

    // Writes the record as laid out, starting at offset 0; gap bytes and bytes
    // past the record keep what the file held. The new content goes to a
    // temporary file that replaces the old one, so a crash or a power loss
    // leaves the old file or the new one, whole (where the folder takes no new
    // file, the record is written in place instead). Refuses texts longer than
    // kMaxTextLength. On failure returns false, error() tells why, and the
    // file's earlier content is left as it was.
    bool write(const OptionsRecord& record);
    // The system calls write() is made of; tests make them fail.
    void setSaveSteps(std::shared_ptr<SaveSteps> steps);

    // The full, checked read used by the Options dialog. Empty optional on any
    // fault of the data; error() then says which.
    std::optional<OptionsRecord> readChecked();

    // The catalog window's two reads. They never fail: an empty, short or
    // inconsistent file gives an empty path and an empty switch string.
    struct PathRead {
        std::string path;
        std::int64_t position = 0;  // 4 + N, where GetOptions goes on from
    };
    // position is -1 when the path cannot be read; readSwitches then gives "".
    PathRead readPath() const;
    std::string readSwitches(std::int64_t pathEnd) const;

    // The bytes write() puts at each offset, overlaid on prior content.
    // Exposed for tests and fuzzers: returns prior with the record written over it.
    static std::vector<unsigned char> overlay(std::vector<unsigned char> prior,
                                              const OptionsRecord& record);

private:
    void restoreLength(std::int64_t oldLength);
    // The switch text of a consistent record whose path ends at pathEnd.
    std::optional<std::string> readSwitchesAt(std::int64_t pathEnd) const;
    bool followPath();
    bool writeInPlace(const std::vector<unsigned char>& prior, const std::vector<unsigned char>& bytes,
                      std::int64_t oldLength);

    int fd_ = -1;
    int readOnlyError_ = 0;  // why the file could only be opened for reading
    std::filesystem::path path_;
    std::string error_;
    std::shared_ptr<SaveSteps> steps_;
};

}  // namespace vdz
