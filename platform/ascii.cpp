#include "platform/ascii.h"

namespace vdz {}
