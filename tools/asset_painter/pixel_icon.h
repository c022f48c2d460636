#pragma once

#include <QImage>

namespace vdz::assets {

// The window icon at 16 x 16 and 32 x 32, drawn pixel by pixel for each
// size, in a 16-colour palette.
class PixelIcon {
public:
    static QImage icon16();
    static QImage icon32();
};

}  // namespace vdz::assets
