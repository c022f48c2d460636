#include "options/options_file.h"

namespace vdz {}
