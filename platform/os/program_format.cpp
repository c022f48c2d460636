/*
 * Tells by a file's bytes whether it is a Windows program and for which processor.
 * ProgramFormat::of() goes from the MZ mark through the offset at 0x3c to the PE mark and the
 * machine field. It raises the kind at each step that holds, so a file that ends early keeps the
 * last kind proven.
 */
#include "platform/os/program_format.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>

namespace vdz {

namespace {

// The DOS header keeps the offset of the PE header (e_lfanew) at byte 0x3c.
constexpr off_t kNewHeaderOffsetField = 0x3c;

// False on an error or when the file ends before size bytes; into may then be partly filled.
bool readAt(int fd, off_t offset, unsigned char* into, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, into + done, size - done, offset + static_cast<off_t>(done));
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// The last byte weighs most and goes in first: 64 86 gives 0x86, then 0x8664.
std::uint32_t littleEndian(const unsigned char* bytes, std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

}  // namespace

ProgramFormat ProgramFormat::of(const std::filesystem::path& file)
{
    ProgramFormat format;
    // O_NONBLOCK: a FIFO named like a program must not hang the start.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return format;
    std::array<unsigned char, 4> bytes{};
    if (readAt(fd, 0, bytes.data(), 2) && bytes[0] == 'M' && bytes[1] == 'Z') {
        format.kind = Kind::Dos;
        if (readAt(fd, kNewHeaderOffsetField, bytes.data(), 4)) {
            const off_t peOffset = static_cast<off_t>(littleEndian(bytes.data(), 4));
            if (readAt(fd, peOffset, bytes.data(), 4) && bytes == std::array<unsigned char, 4>{'P', 'E', 0, 0}) {
                format.kind = Kind::CutWindows;
                if (readAt(fd, peOffset + 4, bytes.data(), 2)) {
                    format.kind = Kind::Windows;
                    format.machine = static_cast<std::uint16_t>(littleEndian(bytes.data(), 2));
                }
            }
        }
    }
    ::close(fd);
    return format;
}

}  // namespace vdz
