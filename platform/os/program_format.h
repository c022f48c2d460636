#pragma once

#include <cstdint>
#include <filesystem>

namespace vdz {

// What a file is as a program, told by its first bytes, never by its name.
struct ProgramFormat {
    enum class Kind {
        Other,       // not an MZ file (or unreadable): left to the kernel's word
        Dos,         // "MZ" without a PE header behind it
        CutWindows,  // "MZ" and "PE\0\0", but the header ends before its machine field
        Windows,     // a PE program; machine says for which processor
    };
    static constexpr std::uint16_t kI386 = 0x014c;
    static constexpr std::uint16_t kX8664 = 0x8664;

    Kind kind = Kind::Other;
    std::uint16_t machine = 0;

    bool isWindows32Bit() const { return kind == Kind::Windows && machine == kI386; }

    static ProgramFormat of(const std::filesystem::path& file);
};

}  // namespace vdz
