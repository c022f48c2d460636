// A stand-in for the emulator that only records how it was started, for tests.
#include "start_record.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (!StartRecord::write(argc, argv)) {
        std::fprintf(stderr, "arvoline: cannot record the start\n");
        return 1;
    }
    return 0;
}
