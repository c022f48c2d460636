#pragma once

#include "platform/os/program_format.h"

#include <cstdint>
#include <string>

namespace vdz::test {

// A PE file: the DOS header with e_lfanew at 0x3c, then "PE\0\0" and the machine.
inline std::string windowsProgram(std::uint16_t machine = ProgramFormat::kX8664)
{
    std::string bytes = "MZ";
    bytes.resize(0x3c, '\0');
    bytes += std::string("\x80\0\0\0", 4);
    bytes.resize(0x80, '\0');
    bytes += std::string("PE\0\0", 4);
    bytes.push_back(static_cast<char>(machine & 0xff));
    bytes.push_back(static_cast<char>(machine >> 8));
    bytes.resize(0x200, '\0');
    return bytes;
}

}  // namespace vdz::test
