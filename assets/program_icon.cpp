/*
 * Combines two embedded images into one icon, from which Qt picks by size.
 */
#include "assets/program_icon.h"

namespace vdz {

QIcon ProgramIcon::icon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icon16.png"));
    icon.addFile(QStringLiteral(":/icon32.png"));
    return icon;
}

}  // namespace vdz
