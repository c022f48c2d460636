#pragma once

#include <QImage>
#include <QString>

namespace vdz {

// A game's preview picture, decoded safely (its name is GameNames::pictureName).
class PreviewPicture {
public:
    // Pictures larger than this are refused before anything is decoded.
    static constexpr int kMaxSide = 16384;
    static constexpr qint64 kMaxPixels = 32LL * 1024 * 1024;

    // The decoded picture, or a null image when the file is missing, no
    // picture, truncated or of absurd dimensions.
    static QImage load(const QString& fileName);
};

}  // namespace vdz
