#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vdz {

class SaveSteps;

// Replaces a file's content so that after a crash or a power loss the file is
// either the old one or the new one, whole: a temporary file in the same
// folder is written and flushed, renamed over the file, and the folder flushed.
class AtomicReplace {
public:
    enum class Stage { Done, Create, Write, Flush, Rename, FolderFlush };
    struct Outcome {
        Stage stage = Stage::Done;  // the step that failed
        int error = 0;              // its errno
        bool ok() const { return stage == Stage::Done; }
    };

    // `file` is the file itself, never a link. `old` describes the file being
    // replaced (its mode and owner are kept), or is null when there is none;
    // then the new file is made without write permission for others.
    // Before the rename any failure leaves the file untouched and no temporary behind.
    static Outcome replace(const std::filesystem::path& file, const std::vector<unsigned char>& bytes,
                           const struct stat* old, SaveSteps& steps);
};

}  // namespace vdz
