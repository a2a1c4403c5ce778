// An easing kind as an authored field: its name ("OutBack", "OutQuint", ...). An unknown
// name logs and keeps the current ease.
#pragma once

#include <string>

#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "engine/tween/Ease.h"

namespace Kestrune::UI {

inline void EaseField(Engine::FieldVisitor& f, Engine::FieldKey k, Engine::Ease& ease) {
    std::string name = Engine::ToString(ease);
    f(k, name);
    if (!Engine::ParseEase(name, ease)) Engine::Log::Error("unknown ease \"" + name + "\"");
}

}  // namespace Kestrune::UI
