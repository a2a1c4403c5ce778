// Counts every allocation of the process that links it: global operator new and, outside
// sanitizer builds (whose runtime owns malloc), C malloc, calloc, realloc and the aligned
// forms too, so libraries written in C count as well. Every thread counts. Linking the
// counter (calling any function here) replaces the allocator entry points of the program.
#pragma once

#include <cstdint>

namespace Engine::Profile {
uint64_t Allocations();
// While on, every allocation also prints a backtrace to stderr (to find where a hot path
// allocates; names need the executable linked with -rdynamic).
void TraceAllocations(bool on);
// Whether C malloc is counted in this build.
bool CountsMalloc();
}  // namespace Engine::Profile
