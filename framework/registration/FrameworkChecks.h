// Load-time checks of the framework's types: what a field's kind alone cannot say, so that
// content which would fail as soon as it runs is refused with the other load problems.
#pragma once

#include <cstdint>

#include "engine/content/TypeRegistry.h"

namespace Kestrune::Content {

// The most objects a pool entry may create ahead of time.
inline constexpr int32_t kMaxPreSpawn = 10'000;

void AddFrameworkChecks(Engine::Content::TypeRegistry& types);

}  // namespace Kestrune::Content
