#pragma once
// Live heap bytes of the benchmark process (operator new and delete are counted), for the
// peak memory of an operation.
#include <cstddef>

std::size_t LiveHeapBytes();
// Forgets the peak: the next PeakHeapBytes is the highest live count from now on.
void ResetPeakHeap();
std::size_t PeakHeapBytes();
