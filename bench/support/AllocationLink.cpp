#include "AllocationCounter.h"

// Referenced from an object that is always linked, so the counting allocator replaces the
// default one even in a benchmark that never reads the counter.
[[gnu::used]] static auto* const g_linkAllocationCounter = &Engine::Profile::Allocations;
