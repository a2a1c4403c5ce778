// One shuffle shared by the skin draw and the map's box areas.
#pragma once

#include <utility>
#include <vector>

#include "engine/math/Random.h"

namespace Cragwatch {

// The shuffle shared by the skin draw and the map's areas: for i from 0 to n - 2 swap entry i
// with a uniform j in [i + 1, n - 1], so every entry leaves its place (one random cycle).
template <class T>
void CycleShuffle(std::vector<T>& list, Engine::Random& random) {
    const int n = static_cast<int>(list.size());
    for (int i = 0; i + 1 < n; ++i) {
        int j = random.Range(i + 1, n);
        std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
}

}  // namespace Cragwatch
