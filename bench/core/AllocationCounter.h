// Counts every global operator new in this binary (the counter replaces the default one).
#pragma once

#include <cstdint>

namespace Bench {
uint64_t Allocations();
}
