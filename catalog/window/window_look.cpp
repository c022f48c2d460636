#include "catalog/window/window_look.h"

#include "platform/qt/device_picture.h"
#include "platform/qt/program_icon.h"

#include <QFontDatabase>
#include <QString>

#include <utility>

namespace vdz {

WindowLook::WindowLook(double deviceRatio)
{
    fonts_ = std::thread([this] {
        fontsStarted_ = true;
        QFontDatabase::families();
    });
    pictures_ = std::thread([this, deviceRatio] {
        loaded_.logo = DevicePicture::load(QStringLiteral(":/logo.png"), deviceRatio);
        loaded_.icons = ProgramIcon::images();
    });
}

WindowLook::~WindowLook()
{
    // Joined already, unless the window's building stopped short.
    if (fonts_.joinable())
        fonts_.join();
    if (pictures_.joinable())
        pictures_.join();
}

WindowLook::Pictures WindowLook::takePictures()
{
    if (pictures_.joinable())
        pictures_.join();
    return std::move(loaded_);
}

void WindowLook::waitForFonts()
{
    // A helper the system has not got round to yet would only hold us up.
    if (!fontsStarted_)
        QFontDatabase::families();
    if (fonts_.joinable())
        fonts_.join();
}

}  // namespace vdz
