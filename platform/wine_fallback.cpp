/*
 * Works out whether a program the system refuses to start can be run through Wine, and words the
 * reason when it cannot. prepare() classifies the file and, for a Windows program, looks for Wine;
 * it leaves either a path in wine_ or a sentence in problem_. refusal() and wineFailure() turn an
 * errno value into text from that stored state, so they are meaningful only on an object that
 * prepare() returned.
 */
#include "platform/wine_fallback.h"

#include "platform/ascii.h"
#include "platform/command_search.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace vdz {

namespace fs = std::filesystem;

namespace {

constexpr const char* kWindowsProgram = "it is a Windows program";

bool isExecutableFile(const fs::path& file)
{
    // With the error code a missing or unreadable path gives false instead of throwing. The
    // regular-file test is needed because a folder that may be entered also passes X_OK.
    std::error_code ec;
    return fs::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0;
}

std::optional<std::string> environment(const char* name)
{
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset, so LC_ALL="" still lets LC_CTYPE or LANG decide.
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

// The locale a child inherits for its character set: LC_ALL, LC_CTYPE, LANG,
// the first one set; none at all is the "C" locale.
bool inheritedLocaleIsUtf8()
{
    std::optional<std::string> locale = environment("LC_ALL");
    if (!locale)
        locale = environment("LC_CTYPE");
    if (!locale)
        locale = environment("LANG");
    if (!locale)
        return false;
    const std::size_t dot = locale->find('.');
    if (dot == std::string::npos)
        return false;
    // For "de_DE.UTF-8@euro" the dot is at 5 and the '@' at 11, so 5 characters are taken:
    // "UTF-8". Without an '@' the count is huge and substr stops at the end of the string.
    const std::string codeset = locale->substr(dot + 1, locale->find('@', dot) - dot - 1);
    return ascii::iequals(codeset, "UTF-8") || ascii::iequals(codeset, "utf8");
}

// Debian's /usr/bin/wine is a script that names its two loaders and takes the
// 32-bit one when it is installed; with only the 64-bit one, a 32-bit program
// prints nothing and exits. Any other Wine is not second-guessed.
bool knownWithout32Bit(const fs::path& wine)
{
    std::ifstream in(wine, std::ios::binary);
    std::string line;
    // A Wine that is a binary or cannot be read ends here with false, which lets it be tried.
    if (!std::getline(in, line) || line.rfind("#!", 0) != 0)
        return false;
    std::optional<std::string> loader32;
    std::optional<std::string> loader64;
    for (int lines = 0; lines < 200 && std::getline(in, line); ++lines) {
        if (line.rfind("wine32=", 0) == 0)
            loader32 = line.substr(7);
        else if (line.rfind("wine64=", 0) == 0)
            loader64 = line.substr(7);
    }
    // True needs both loaders named in the script, the 32-bit one absent and the 64-bit one
    // present; whatever is unclear gives false.
    return loader32 && loader64 && !isExecutableFile(*loader32) && isExecutableFile(*loader64);
}

}  // namespace

bool WineFallback::isRefusal(int error)
{
    return error == ENOEXEC || error == EACCES;
}

WineFallback WineFallback::prepare(const std::string& program)
{
    WineFallback fallback;
    fallback.format_ = ProgramFormat::of(program);
    if (fallback.format_.kind != ProgramFormat::Kind::Windows)
        return fallback;

    std::optional<std::string> wine;
    if (const std::optional<std::string> chosen = environment("WINE")) {
        // A value with a slash is taken as a path, a bare name is searched for on PATH.
        if (chosen->find('/') != std::string::npos) {
            if (isExecutableFile(*chosen))
                wine = *chosen;
        } else {
            wine = CommandSearch::onPath(*chosen);
        }
        if (!wine) {
            fallback.problem_ = std::string(kWindowsProgram) + ", and WINE=" + *chosen
                + " names no program to run it with; set WINE to Wine's path, or unset it";
            // A WINE that is set but unusable ends the search: the ordinary "wine" is not taken in
            // its place.
            return fallback;
        }
    } else if (!(wine = CommandSearch::onPath("wine"))) {
        fallback.problem_ = std::string(kWindowsProgram) + "; install Wine (the wine package) to run it";
        return fallback;
    }
    if (fallback.format_.isWindows32Bit() && knownWithout32Bit(*wine)) {
        fallback.problem_ =
            "it is a 32-bit Windows program, and the Wine here runs only 64-bit ones; "
            "install the 32-bit Wine (on Debian: wine32:i386)";
        return fallback;
    }
    // The child starts in the game folder: a relative name would no longer hold.
    std::error_code ec;
    fallback.wine_ = fs::absolute(*wine, ec).string();
    fallback.needsUtf8_ = !inheritedLocaleIsUtf8();
    return fallback;
}

std::string WineFallback::refusal(int error) const
{
    // Other errors, such as ENOENT, say nothing about the format and get the system's own words.
    // So does a Windows program with no problem_ recorded.
    if (isRefusal(error)) {
        switch (format_.kind) {
        case ProgramFormat::Kind::Windows:
            if (!problem_.empty())
                return problem_;
            break;
        case ProgramFormat::Kind::Dos:
            return "it is a DOS program, neither a Linux nor a Windows one";
        case ProgramFormat::Kind::CutWindows:
            return "it begins like a Windows program, but its header is cut short";
        case ProgramFormat::Kind::Other:
            break;
        }
    }
    return std::strerror(error);
}

std::string WineFallback::wineFailure(int error) const
{
    return std::string(kWindowsProgram) + ", and Wine (" + wine_ + ") did not start: " + std::strerror(error);
}

}  // namespace vdz
