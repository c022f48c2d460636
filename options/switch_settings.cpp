#include "options/switch_settings.h"

namespace vdz {}
