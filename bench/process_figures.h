#pragma once

// What the benchmark reads of a process from the inside, the same way for
// the catalog and for the least Qt Widgets program that bench_minimal_window
// is: that program builds this file too, and links Qt Widgets alone.
class ProcessFigures {
public:
    // CLOCK_MONOTONIC, in nanoseconds: comparable across processes.
    static long long monotonicNs();
    // The process's own peak: getrusage's figure would keep the parent's
    // across a spawn, as the child starts in the parent's memory.
    static long peakRssKb();
    // Shared libraries mapped into the process, each file counted once.
    static int sharedLibraries();
    // With VADODOZAV_BENCH_SMAPS set, copies /proc/self/smaps to that file:
    // what the peak is made of, mapping by mapping.
    static void saveMappings();
};
