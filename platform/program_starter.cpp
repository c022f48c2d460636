/*
 * Holds the out-of-line definition of ProgramStarter's destructor.
 */
#include "platform/program_starter.h"

namespace vdz {

ProgramStarter::~ProgramStarter() = default;

}  // namespace vdz
