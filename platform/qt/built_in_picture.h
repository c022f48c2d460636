#pragma once

#include <QImage>
#include <QString>

namespace vdz {

// A picture of a format Qt decodes itself (PNG, BMP), the format told by the
// file name's suffix. Qt asks every image plugin about a format it is given,
// which loads them all, unless it is told to guess nothing.
class BuiltInPicture {
public:
    // A null image when the file is missing or is no picture of that format.
    // Safe on any thread.
    static QImage read(const QString& fileName);
};

}  // namespace vdz
