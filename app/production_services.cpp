/*
 * Builds services_ last, from the members declared before it.
 */
#include "app/production_services.h"

namespace vdz {

ProductionServices::ProductionServices(const std::filesystem::path& programDir)
    : services_{messages_, fileDialog_, starter_, programDir}
{
}

}  // namespace vdz
