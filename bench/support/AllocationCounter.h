// Counts every global operator new in the benchmark binary that links it (the counter
// replaces the default one), so a run can report allocations per frame in steady state.
#pragma once

#include <cstdint>

namespace Bench {
uint64_t Allocations();
}
