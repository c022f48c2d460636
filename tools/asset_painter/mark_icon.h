#pragma once

#include <QImage>

namespace vdz::assets {

// The cartridge mark alone on a transparent square, for the desktop's
// larger icon sizes (the small sizes are drawn pixel by pixel).
class MarkIcon {
public:
    static QImage paint(int size);
};

}  // namespace vdz::assets
