#pragma once

#include <QIcon>

namespace vdz {

// The program's icon in its two sizes, as every window shows it.
class ProgramIcon {
public:
    static QIcon icon();
};

}  // namespace vdz
