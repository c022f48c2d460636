#include "platform/path_resolver.h"

namespace vdz {}
