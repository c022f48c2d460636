/*
 * Puts an options file with one fixed record into a program folder; a failed open or write prints
 * the file object's error and returns false.
 */
#include "screenshot_setup.h"

#include <QFile>

#include <cstdio>

#include "options/options_file.h"
#include "platform/os/ascii.h"

bool ScreenshotSetup::writeOptions(const std::filesystem::path& programFolder, const QString& gameFolder)
{
    vdz::OptionsFile options;
    if (!options.open(vdz::OptionsFile::locate(programFolder))) {
        std::fprintf(stderr, "cannot write options: %s\n", options.error().c_str());
        return false;
    }
    vdz::OptionsRecord record;
    // The whole path is upper-cased, so /tmp/demo becomes /TMP/DEMO/ARVOLINE.EXE.
    record.Path = vdz::ascii::toUpper(QFile::encodeName(gameFolder + QStringLiteral("/arvoline.exe")).toStdString());
    record.Rx = 320;
    record.Ry = 240;
    // Repeats Rx and Ry as text, so change both together.
    record.Switches = " -NOJOY -RX 320 -RY 240";
    if (!options.write(record)) {
        std::fprintf(stderr, "cannot write options: %s\n", options.error().c_str());
        return false;
    }
    options.close();
    return true;
}
