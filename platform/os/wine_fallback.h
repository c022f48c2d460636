#pragma once

#include "platform/os/program_format.h"

#include <string>
#include <vector>

namespace vdz {

// What to do when the kernel refuses to execute a program: a Windows program
// is started through Wine. Everything is looked up before the fork, so the child
// only executes.
class WineFallback {
public:
    // Reads the program's header and, for a Windows program, finds Wine:
    // $WINE when set (a path, or a name looked up on PATH), else "wine" on PATH.
    static WineFallback prepare(const std::string& program);

    // The kernel's refusals a Windows program meets without a binfmt handler:
    // ENOEXEC, or EACCES when the file has no execute bit.
    static bool isRefusal(int error);

    const ProgramFormat& format() const { return format_; }

    // The Wine to start the program with; empty when it is no Windows program
    // or it cannot start through the Wine at hand.
    const std::string& wine() const { return wine_; }

    // Set for the Wine child alone, when the inherited locale is not UTF-8:
    // Wine turns arguments into Windows text by the locale's character set.
    bool needsUtf8Locale() const { return needsUtf8_; }

    // The environment a Windows program runs with, made from `base` (NULL-ended
    // "NAME=value" entries): the Wine prefix (WinePrefix), Mono's and Gecko's
    // installer prompts and Wine's menu builder switched off, and, when
    // needsUtf8Locale(), a UTF-8 character type that LC_ALL cannot override
    // (its value goes to each of the other categories instead).
    std::vector<std::string> environment(char* const* base) const;

    // The same for any Wine command of ours (preparing the prefix).
    static std::vector<std::string> wineEnvironment(char* const* base);

    // The reason shown when the kernel refused the program with `error` and Wine
    // was not tried.
    std::string refusal(int error) const;

    // The reason shown when Wine itself could not be executed.
    std::string wineFailure(int error) const;

private:
    ProgramFormat format_;
    std::string wine_;
    std::string problem_;  // why a Windows program cannot start through Wine
    bool needsUtf8_ = false;
};

}  // namespace vdz
