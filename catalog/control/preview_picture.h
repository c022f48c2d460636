#pragma once

#include <QImage>
#include <QString>

#include <filesystem>

namespace vdz {

// A game's preview picture, decoded safely (its name is GameNames::pictureName).
class PreviewPicture {
public:
    // Pictures larger than this are refused before anything is decoded.
    static constexpr int kMaxSide = 16384;
    static constexpr qint64 kMaxPixels = 32LL * 1024 * 1024;
    // Nor is a file longer than the largest picture those allow, four bytes a pixel.
    static constexpr qint64 kMaxFileBytes = kMaxPixels * 4 + 64 * 1024;

    // The decoded picture, or a null image when the file is missing, no
    // regular file, no picture, truncated, too long or of absurd dimensions.
    // The name is the file system's bytes; opening never waits on a FIFO or a
    // device, and what is opened is judged on the open descriptor.
    static QImage load(const std::filesystem::path& file);
    static QImage load(const QString& fileName);
};

}  // namespace vdz
