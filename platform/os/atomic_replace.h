#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

namespace vdz {

class SaveSteps;

// Replaces a file's content so that after a crash or a power loss the file is
// either the old one or the new one, whole: a temporary file in the same
// folder is written and flushed, renamed over the file, and the folder flushed.
// Everything happens in the folder as it was opened, never by a path walked again.
class AtomicReplace {
public:
    enum class Stage { Done, Look, Create, Write, Flush, Rename, FolderFlush };
    struct Outcome {
        Stage stage = Stage::Done;  // the step that failed
        int error = 0;              // its errno
        bool ok() const { return stage == Stage::Done; }
    };

    // `name` is the file in `folderFd`, never a link. `old` describes the file
    // being replaced (its mode and owner are kept), or is null when there is
    // none; then the new file is made without write permission for others.
    // Before the rename any failure leaves the file untouched and no temporary
    // behind. The temporaries of saves that were killed before their rename
    // are removed first: only regular files of the user's under our own
    // temporary names for this file, and none a save still writes.
    static Outcome replace(int folderFd, const std::string& name, const std::vector<unsigned char>& bytes,
                           const struct stat* old, SaveSteps& steps);
    // The same for a file held open as `heldFd` (its mode and owner looked up
    // first: Stage::Look when that fails).
    static Outcome replaceHeld(int folderFd, const std::string& name, const std::vector<unsigned char>& bytes,
                               int heldFd, SaveSteps& steps);

    // Whether an entry name is one of our temporaries for the file `name`.
    static bool isTemporaryOf(const std::string& entry, const std::string& name);
};

}  // namespace vdz
