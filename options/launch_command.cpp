#include "options/launch_command.h"

namespace vdz {}
