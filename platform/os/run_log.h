#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace vdz {

// The output of the programs the catalog starts, a file a run, in
// $XDG_STATE_HOME/vadodozav/ (~/.local/state/vadodozav/ when unset): the
// last kKept runs are kept, each held to about kMaxBytes.
class RunLog {
public:
    static constexpr std::size_t kKept = 5;
    static constexpr off_t kMaxBytes = 1 << 20;

    struct Opened {
        int fd = -1;  // for appending, close-on-exec; the caller closes it
        std::string path;
    };

    static std::string folder();

    // A new log beginning with `header` (one line); older runs past kKept go.
    static std::variant<Opened, std::string> open(const std::string& header);

    // Adds a line of ours at the end, on a line of its own.
    static void append(const std::string& path, const std::string& line);

    // While the program still writes: a log past four times the bound starts
    // again from its first line and a line saying so (its writer appends, so
    // nothing is torn).
    static void capWhileWriting(const std::string& path);

    // Once it has ended: the first line (what was started) and the last
    // kMaxBytes are kept, from a line start near the cut (else from a whole
    // UTF-8 character), in a file of mode 0600 as before.
    static void keepTail(const std::string& path);

    // The longest a line of lastLines() is, in characters.
    static constexpr std::size_t kLineCharacters = 200;

    // What a user needs from the log's end, at most `count` lines, in order:
    // Wine's "err:" lines first where the last lines would leave them out,
    // then the last lines, then Debian's advice to install the 32-bit Wine;
    // Wine's "fixme:" notes, its word on the menu builder (switched off on
    // purpose) and our own lines left out. Each line is cut to
    // kLineCharacters, "..." marking the cut.
    static std::vector<std::string> lastLines(const std::string& path, std::size_t count);

    // The first character start at `at` or after it (at most a character on).
    static std::size_t utf8Start(const std::string& text, std::size_t at);
    // The line's first `characters` characters, "..." added where it went on.
    static std::string shortened(const std::string& line, std::size_t characters);
};

}  // namespace vdz
