#pragma once

#include <QImage>
#include <QString>

namespace vdz::assets {

// Writes a PNG that comes out byte for byte the same on every run.
class PngFile {
public:
    // Returns an empty string on success, otherwise what went wrong.
    static QString write(QImage image, const QString& path);
};

}  // namespace vdz::assets
