#include "platform/directory_listing.h"

namespace vdz {}
