/*
 * Caps glibc's malloc at two arenas for the whole process.
 */
#include "platform/os/malloc_arenas.h"

#include <malloc.h>

namespace vdz {

void MallocArenas::shareAmongThreads()
{
    mallopt(M_ARENA_MAX, kMost);
}

}  // namespace vdz
