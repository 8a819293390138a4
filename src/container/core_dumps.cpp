/*
 * Turns core dumps off on Linux (core limit zero, process not dumpable); elsewhere does nothing
 * and reports success.
 */
#include "container/core_dumps.h"

#ifdef __linux__
#include <sys/prctl.h>
#include <sys/resource.h>

bool DisableCoreDumps() {
    const rlimit None{0, 0};
    const bool NoCoreFile = setrlimit(RLIMIT_CORE, &None) == 0;
    const bool NotDumpable = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return NoCoreFile && NotDumpable;
}
#else
bool DisableCoreDumps() {
    return true;
}
#endif
