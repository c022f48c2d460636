#pragma once

#include <QDir>
#include <QLibraryInfo>

#include <fstream>
#include <string>

namespace vdz::test {

// Whether a file whose path holds `part` is mapped into this process.
inline bool libraryMapped(const std::string& part)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find(part) != std::string::npos)
            return true;
    }
    return false;
}

// Qt's image plugins, loaded when a picture's format is left for them to judge.
inline bool imagePluginMapped()
{
    return libraryMapped("/imageformats/");
}

// The probe's own check: Qt has image plugins here that are not mapped yet,
// where something was just left for them to judge.
inline bool imagePluginsUnseen()
{
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats"));
    return !plugins.isEmpty(QDir::Files) && !imagePluginMapped();
}

}  // namespace vdz::test
