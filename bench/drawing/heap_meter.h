// The heap the code under measurement takes at its peak: this benchmark program replaces the
// global operator new and delete to count the bytes in use.
#pragma once

#include <cstddef>

namespace pwisp {

// Starts a measurement: the peak is counted from the bytes in use now.
void startHeapMeter();
// The most bytes in use above the start since startHeapMeter.
std::size_t heapPeakSinceStart();

} // namespace pwisp
