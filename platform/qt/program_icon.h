#pragma once

#include <QIcon>
#include <QImage>

#include <vector>

namespace vdz {

// The program's icon, as every window shows it: 16 and 32 pixels, each also
// drawn for device-pixel ratios 1.5, 2 and 3.
class ProgramIcon {
public:
    static constexpr int kSizes[] = {16, 24, 32, 48, 64, 96};

    static QIcon icon();
    // The sizes as pictures, loaded on any thread, and the icon made of them.
    static std::vector<QImage> images();
    static QIcon icon(std::vector<QImage> images);
};

}  // namespace vdz
