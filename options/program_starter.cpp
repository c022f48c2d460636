/*
 * Gives the abstract starter's virtual destructor its single, out-of-line definition.
 */
#include "options/program_starter.h"

namespace vdz {

ProgramStarter::~ProgramStarter() = default;

}  // namespace vdz
