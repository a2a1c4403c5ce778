// The process-wide allocation counter, under the name the benchmarks use.
#pragma once

#include <cstdint>

#include "engine/profile/AllocationCounter.h"

namespace Bench {
inline uint64_t Allocations() {
    return Engine::Profile::Allocations();
}
inline void TraceAllocations(bool on) {
    Engine::Profile::TraceAllocations(on);
}
inline bool CountsMalloc() {
    return Engine::Profile::CountsMalloc();
}
}  // namespace Bench
