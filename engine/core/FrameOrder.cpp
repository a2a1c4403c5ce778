#include "engine/core/FrameOrder.h"

namespace Engine {

const char* ToString(FramePhase p) {
    switch (p) {
        case FramePhase::SceneLoad:
            return "SceneLoad";
        case FramePhase::Input:
            return "Input";
        case FramePhase::PhysicsStep:
            return "PhysicsStep";
        case FramePhase::PhysicsEvents:
            return "PhysicsEvents";
        case FramePhase::FixedUpdate:
            return "FixedUpdate";
        case FramePhase::Update:
            return "Update";
        case FramePhase::Routines:
            return "Routines";
        case FramePhase::Navigation:
            return "Navigation";
        case FramePhase::Animation:
            return "Animation";
        case FramePhase::LateUpdate:
            return "LateUpdate";
        case FramePhase::UILayout:
            return "UILayout";
        case FramePhase::Render:
            return "Render";
        case FramePhase::EndOfFrame:
            return "EndOfFrame";
        case FramePhase::Count:
            break;
    }
    return "?";
}

}  // namespace Engine
