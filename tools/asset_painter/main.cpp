// Draws the program's logo and icons and writes them as PNG files:
//   asset_painter <output-folder>
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include <utility>
#include <vector>

#include "logo_painter.h"
#include "mark_icon.h"
#include "pixel_icon.h"
#include "png_file.h"

// Returns 2 for wrong usage, 1 when the folder cannot be made or a file cannot be written, and 0
// otherwise.
int main(int argc, char** argv)
{
    // Painting needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform must be chosen before this is constructed, and the application must exist
    // before the logo's fonts are used.
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);

    const QStringList arguments = app.arguments();
    // Two entries are the program's name and the folder. Qt has already taken out the options it
    // handles itself.
    if (arguments.size() != 2) {
        err << "usage: asset_painter <output-folder>\n";
        return 2;
    }
    const QDir folder(arguments.at(1));
    // mkpath also succeeds when the folder is already there, so the tool can be run again on the
    // same one.
    if (!folder.mkpath(".")) {
        err << "asset_painter: cannot create " << folder.path() << "\n";
        return 1;
    }

    using namespace vdz::assets;
    std::vector<std::pair<QString, QImage>> files{
        {"logo.png", LogoPainter::paint()},     {"logo@1.5x.png", LogoPainter::paint(1.5)},
        {"logo@2x.png", LogoPainter::paint(2)}, {"logo@3x.png", LogoPainter::paint(3)},
        {"icon16.png", PixelIcon::icon16()},    {"icon32.png", PixelIcon::icon32()},
    };
    // 24 and 96 are the window icon's 16 and 32 at ratios 1.5 and 3.
    for (const int size : {24, 48, 64, 96, 128, 256})
        files.emplace_back(QString("icon%1.png").arg(size), MarkIcon::paint(size));

    int status = 0;
    for (const auto& [name, image] : files) {
        const QString path = folder.filePath(name);
        const QString error = PngFile::write(image, path);
        if (!error.isEmpty()) {
            err << "asset_painter: " << path << ": " << error << "\n";
            // One failed file does not stop the others from being written, but the exit status
            // remembers it.
            status = 1;
        }
    }
    return status;
}
