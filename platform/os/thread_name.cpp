/*
 * Gives the calling thread its name through the pthread library.
 */
#include "platform/os/thread_name.h"

#include <pthread.h>

namespace vdz {

void ThreadName::set(const char* name)
{
    pthread_setname_np(pthread_self(), name);
}

}  // namespace vdz
