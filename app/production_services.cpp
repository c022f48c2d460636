#include "app/production_services.h"

#include <QCoreApplication>
#include <QFile>

namespace vdz {

ProductionServices::ProductionServices(const std::filesystem::path& programDir)
    : services_{messages_, fileDialog_, starter_, programDir}
{
}

std::filesystem::path ProductionServices::programFolder()
{
    return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}

}  // namespace vdz
