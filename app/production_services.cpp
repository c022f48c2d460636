#include "app/production_services.h"

#include "platform/program_location.h"

namespace vdz {

ProductionServices::ProductionServices(const std::filesystem::path& programDir)
    : services_{messages_, fileDialog_, starter_, programDir}
{
}

std::optional<std::filesystem::path> ProductionServices::programFolder(std::string& error)
{
    return ProgramLocation::folder(error);
}

}  // namespace vdz
