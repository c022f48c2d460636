/*
 * Turns a list hint's kind, folder and error number into a translated message, empty when there is
 * nothing to say.
 */
#include "catalog/control/hint_text.h"

#include "platform/qt/display_text.h"

#include <system_error>

namespace vdz {

QString HintText::of(const ListHint::Parts& parts)
{
    switch (parts.kind) {
    case ListHint::Kind::None:
        return {};
    case ListHint::Kind::NoEmulator:
        return tr("No emulator chosen yet.\nChoose arvoline.exe in Options (Ctrl+O).");
    case ListHint::Kind::NotEmulator:
        return tr("The Game Path in Options is not the emulator.\nChoose arvoline.exe in Options (Ctrl+O).");
    case ListHint::Kind::Unreadable:
        // Both values go in with one arg() call, so a "%2" within the folder's name is not taken
        // for a placeholder.
        return tr("The game folder %1 cannot be read: %2.")
            .arg(DisplayText::of(parts.folder), DisplayText::of(std::generic_category().message(parts.error)));
    case ListHint::Kind::NoGames:
        return tr("No games (*.gcs) in %1.\nPut the games beside arvoline.exe.").arg(DisplayText::of(parts.folder));
    }
    return {};
}

}  // namespace vdz
