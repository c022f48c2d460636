#pragma once

#include <QImage>

namespace vdz::assets {

// The program's logo: the cartridge mark and the name on a dark banner.
class LogoPainter {
public:
    static constexpr int width = 306;
    static constexpr int height = 89;

    // Drawn for a device-pixel ratio: `scale` device pixels a logo pixel.
    static QImage paint(double scale = 1.0);
};

}  // namespace vdz::assets
