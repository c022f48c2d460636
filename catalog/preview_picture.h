#pragma once

#include <QImage>
#include <QString>

#include <filesystem>
#include <string>
#include <string_view>

namespace vdz {

// A game's preview picture: its name, and decoding it safely.
class PreviewPicture {
public:
    // Pictures larger than this are refused before anything is decoded.
    static constexpr int kMaxSide = 16384;
    static constexpr qint64 kMaxPixels = 32LL * 1024 * 1024;
    // Nor is a file longer than the largest picture those allow, four bytes a pixel.
    static constexpr qint64 kMaxFileBytes = kMaxPixels * 4 + 64 * 1024;

    // The first six characters of the game file's name (all of it when
    // shorter), then "00.BMP", in upper case: ABCDEFGH.GCS gives ABCDEF00.BMP.
    static std::string nameFor(std::string_view gameName);

    // The decoded picture, or a null image when the file is missing, no
    // regular file, no picture, truncated, too long or of absurd dimensions.
    // The name is the file system's bytes; opening never waits on a FIFO or a
    // device, and what is opened is judged on the open descriptor.
    static QImage load(const std::filesystem::path& file);
    static QImage load(const QString& fileName);
};

}  // namespace vdz
