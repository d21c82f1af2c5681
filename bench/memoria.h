#pragma once
// Resident memory of this process, for the benchmarks that show memory does
// not grow with the rows they read.
#include <cstdio>
#include <unistd.h>

inline long rssKb() {
    long paginas = 0, residentes = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &paginas, &residentes) != 2)
            residentes = 0;
        std::fclose(f);
    }
    return residentes * (sysconf(_SC_PAGESIZE) / 1024);
}
