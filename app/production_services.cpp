#include "app/production_services.h"

#include <QCoreApplication>
#include <QFile>

#include <system_error>

namespace vdz {

ProductionServices::ProductionServices(const std::filesystem::path& programDir)
    : services_{messages_, fileDialog_, starter_, programDir}
{
}

std::filesystem::path ProductionServices::programFolder()
{
    // The kernel's own link, as bytes.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty())
        return self.parent_path();
    return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}

}  // namespace vdz
