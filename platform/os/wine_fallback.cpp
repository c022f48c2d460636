/*
 * Settles before the fork how a Windows program is to start, and words the reason when it cannot.
 * prepare() classifies the program, looks for a Wine and keeps either its path or the problem met.
 * After a failed start, refusal() turns the kernel's error into that problem or a text about the
 * file's format, while wineFailure() speaks for a Wine that did not execute. environment() and
 * wineEnvironment() share buildEnvironment() and differ in one point: the first uses the locale
 * decision prepare() stored, the second makes it at the call.
 */
#include "platform/os/wine_fallback.h"

#include "platform/os/ascii.h"
#include "platform/os/command_search.h"
#include "platform/os/wine_prefix.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

namespace vdz {

namespace fs = std::filesystem;

namespace {

constexpr const char* kWindowsProgram = "it is a Windows program";

// The regular-file test is needed because a folder also passes X_OK, where it means the folder may
// be searched. With the error_code a missing file gives false and nothing is thrown.
bool isExecutableFile(const fs::path& file)
{
    std::error_code ec;
    return fs::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0;
}

// A variable set to nothing counts as unset, so an empty WINE leads to the PATH search and an
// empty LC_ALL to LC_CTYPE.
std::optional<std::string> variable(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

// The locale a child inherits for its character set: LC_ALL, LC_CTYPE, LANG,
// the first one set; none at all is the "C" locale.
bool inheritedLocaleIsUtf8()
{
    std::optional<std::string> locale = variable("LC_ALL");
    if (!locale)
        locale = variable("LC_CTYPE");
    if (!locale)
        locale = variable("LANG");
    if (!locale)
        return false;
    const std::size_t dot = locale->find('.');
    if (dot == std::string::npos)
        return false;
    // The codeset ends at an optional @modifier: in de_DE.UTF-8@euro the dot is at 5 and the @ at
    // 11, so 11 - 5 - 1 = 5 characters are taken. Without an @ the count comes from npos, and
    // substr stops at the end of the text.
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
    // A binary loader or an unreadable file stops here and counts as not known to lack 32-bit
    // support.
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
    return loader32 && loader64 && !isExecutableFile(*loader32) && isExecutableFile(*loader64);
}

// The '=' must follow directly, so LC_NAMES=x does not pass for LC_NAME; the size test comes first
// to keep that index inside the entry.
bool named(const std::string& entry, std::string_view name)
{
    return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=';
}

// Installer prompts for .NET and the HTML engine, and menu entries and file
// associations written into the user's desktop on the emulator's behalf.
constexpr const char* kOverrides = "mscoree,mshtml=;winemenubuilder.exe=d";

// Every category but the character type, which LC_ALL would override.
constexpr const char* kOtherCategories[] = {"LC_COLLATE",   "LC_MESSAGES",    "LC_MONETARY",      "LC_NUMERIC",
                                            "LC_TIME",      "LC_PAPER",       "LC_NAME",          "LC_ADDRESS",
                                            "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};

// Entries that get a new value are held back in the loop or erased before the new one is appended,
// so no older copy stays beside it for the child to find first.
std::vector<std::string> buildEnvironment(char* const* base, bool utf8CharacterType)
{
    std::vector<std::string> out;
    std::optional<std::string> lcAll;
    std::optional<std::string> overrides;
    bool hasPrefix = false;
    for (char* const* entry = base; *entry; ++entry) {
        std::string text(*entry);
        if (named(text, "WINEDLLOVERRIDES")) {
            overrides = text.substr(17);
            continue;
        }
        // "WINEPREFIX=" is 11 characters long: an entry with nothing after it leaves hasPrefix
        // false and is replaced by our prefix below.
        if (named(text, "WINEPREFIX"))
            hasPrefix = text.size() > 11;
        if (utf8CharacterType) {
            if (named(text, "LC_ALL")) {
                // LC_ALL is dropped in either case, since it would outrank the LC_CTYPE added
                // below. An empty one sets nothing, so there is no value to hand to the
                // categories.
                if (text.size() > 7)
                    lcAll = text.substr(7);
                continue;
            }
            if (named(text, "LC_CTYPE"))
                continue;
        }
        out.push_back(std::move(text));
    }
    if (lcAll) {
        // What LC_ALL set stays set, category by category.
        for (const char* category : kOtherCategories) {
            // LC_ALL outranked these entries, so they go: LC_ALL=de_DE and LC_TIME=C leave
            // LC_TIME=de_DE.
            std::erase_if(out, [category](const std::string& e) { return named(e, category); });
            out.push_back(std::string(category) + "=" + *lcAll);
        }
    }
    if (utf8CharacterType)
        out.emplace_back("LC_CTYPE=C.UTF-8");
    if (!hasPrefix) {
        std::erase_if(out, [](const std::string& e) { return named(e, "WINEPREFIX"); });
        out.push_back("WINEPREFIX=" + WinePrefix::ours());
    }
    // The user's own overrides come after ours, and so win.
    std::string value = kOverrides;
    if (overrides && !overrides->empty())
        value += ";" + *overrides;
    out.push_back("WINEDLLOVERRIDES=" + value);
    return out;
}

}  // namespace

std::vector<std::string> WineFallback::environment(char* const* base) const
{
    return buildEnvironment(base, needsUtf8_);
}

std::vector<std::string> WineFallback::wineEnvironment(char* const* base)
{
    return buildEnvironment(base, !inheritedLocaleIsUtf8());
}

// The forked child asks this between fork and exec, so it must stay free of allocation and locks.
bool WineFallback::isRefusal(int error)
{
    return error == ENOEXEC || error == EACCES;
}

WineFallback WineFallback::prepare(const std::string& program)
{
    WineFallback fallback;
    fallback.format_ = ProgramFormat::of(program);
    // The format is kept even when no Wine is looked for: refusal() needs it to explain DOS
    // programs and cut headers.
    if (fallback.format_.kind != ProgramFormat::Kind::Windows)
        return fallback;

    std::optional<std::string> wine;
    if (const std::optional<std::string> chosen = variable("WINE")) {
        if (chosen->find('/') != std::string::npos) {
            if (isExecutableFile(*chosen))
                wine = *chosen;
        } else {
            wine = CommandSearch::onPath(*chosen);
        }
        // A WINE that leads nowhere ends the search with a problem; falling back to the wine on
        // PATH would silently replace the user's choice.
        if (!wine) {
            fallback.problem_ = std::string(kWindowsProgram) + ", and WINE=" + *chosen
                + " names no program to run it with; set WINE to Wine's path, or unset it";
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

// The format explains only a refusal. Other errors, such as ENOENT, keep the system's text
// whatever the file is, and so does a Windows program without a recorded problem.
std::string WineFallback::refusal(int error) const
{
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
