#include "platform/process_launcher.h"

namespace vdz {}
