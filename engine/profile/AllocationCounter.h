// Counts every allocation of the process that links it: C malloc, calloc, realloc and the
// aligned forms, and operator new on top of them, so libraries written in C count as well.
// Every thread counts. Linking the counter (calling any function here) replaces the
// allocator entry points of the program; in sanitizer builds, whose runtime owns them,
// nothing is replaced and the count stays 0.
#pragma once

#include <cstdint>

namespace Engine::Profile {
uint64_t Allocations();
// While on, every allocation also prints a backtrace to stderr (to find where a hot path
// allocates; names need the executable linked with -rdynamic).
void TraceAllocations(bool on);
// Whether this build counts at all (false under the address sanitizer).
bool CountsMalloc();
}  // namespace Engine::Profile
