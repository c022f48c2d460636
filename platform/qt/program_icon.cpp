/*
 * Builds the icon in either of two ways: from file names given to QIcon, or from images() decoded
 * on another thread and then passed to icon(images).
 */
#include "platform/qt/program_icon.h"

#include "platform/qt/built_in_picture.h"

#include <QPixmap>

namespace vdz {

namespace {

QString fileOf(int size)
{
    return QStringLiteral(":/icon%1.png").arg(size);
}

}  // namespace

QIcon ProgramIcon::icon()
{
    QIcon icon;
    for (const int size : kSizes)
        icon.addFile(fileOf(size));
    return icon;
}

std::vector<QImage> ProgramIcon::images()
{
    std::vector<QImage> pictures;
    for (const int size : kSizes)
        pictures.push_back(BuiltInPicture::read(fileOf(size)));
    return pictures;
}

QIcon ProgramIcon::icon(std::vector<QImage> images)
{
    QIcon icon;
    // QPixmap belongs to the GUI thread, hence this separate step. A picture that failed to load
    // is null and adds nothing.
    for (QImage& picture : images)
        icon.addPixmap(QPixmap::fromImage(std::move(picture)));
    return icon;
}

}  // namespace vdz
