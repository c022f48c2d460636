#include "options/emulator.h"

namespace vdz {}
