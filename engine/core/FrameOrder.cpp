/*
 * Binds each engine system to a frame phase in one constant table and answers lookups in both
 * directions. Going from system to name or phase indexes that table by enum value, which works
 * only because two compile-time checks keep its rows complete and in enum order. Going from phase
 * to systems reads a second table, grouped from the first on first use and unchanged afterwards.
 */
#include "engine/core/FrameOrder.h"

#include <array>
#include <vector>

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
        // Count shares the "?" result with values outside the enum.
        case FramePhase::Count:
            break;
    }
    return "?";
}

namespace {
struct Binding {
    FrameSystem system;
    FramePhase phase;
    const char* name;
};
// Every engine system and its phase, in the order they run: the one place they are bound.
constexpr Binding kBindings[] = {
    {FrameSystem::UiInput, FramePhase::Input, "UiInput"},
    {FrameSystem::PhysicsStep, FramePhase::PhysicsStep, "PhysicsStep"},
    {FrameSystem::PhysicsEvents, FramePhase::PhysicsEvents, "PhysicsEvents"},
    {FrameSystem::PhysicsResync, FramePhase::Routines, "PhysicsResync"},
    {FrameSystem::Navigation, FramePhase::Navigation, "Navigation"},
    {FrameSystem::Particles, FramePhase::Animation, "Particles"},
    {FrameSystem::Animators, FramePhase::Animation, "Animators"},
    {FrameSystem::AnimationResync, FramePhase::Animation, "AnimationResync"},
    {FrameSystem::UiLayout, FramePhase::UILayout, "UiLayout"},
    {FrameSystem::Trails, FramePhase::Render, "Trails"},
    {FrameSystem::Render, FramePhase::Render, "Render"},
};
// A missing row would let a valid FrameSystem value index past the end of the table.
static_assert(std::size(kBindings) == static_cast<size_t>(FrameSystem::Count),
              "every frame system is bound to a phase");

// Row i must hold the system whose value is i. With the Navigation and Particles rows swapped,
// PhaseOf(Navigation) would answer Animation.
constexpr bool InEnumOrder() {
    for (size_t i = 0; i < std::size(kBindings); ++i)
        if (static_cast<size_t>(kBindings[i].system) != i) return false;
    return true;
}
static_assert(InEnumOrder(), "bindings are listed in FrameSystem order");

using PerPhase = std::array<std::vector<FrameSystem>, static_cast<size_t>(FramePhase::Count)>;
// Pushing in table order keeps the run order inside a phase: Animation gets Particles, Animators,
// AnimationResync. A phase without a row, such as Update, keeps an empty list.
const PerPhase& ByPhase() {
    static const PerPhase table = [] {
        PerPhase t;
        for (const Binding& b : kBindings) t[static_cast<size_t>(b.phase)].push_back(b.system);
        return t;
    }();
    return table;
}
}  // namespace

const char* ToString(FrameSystem s) {
    return s < FrameSystem::Count ? kBindings[static_cast<size_t>(s)].name : "?";
}

FramePhase PhaseOf(FrameSystem s) {
    return s < FrameSystem::Count ? kBindings[static_cast<size_t>(s)].phase : FramePhase::Count;
}

// The span views the static table, so it stays valid after the return.
std::span<const FrameSystem> SystemsOf(FramePhase p) {
    if (p >= FramePhase::Count) return {};
    return ByPhase()[static_cast<size_t>(p)];
}

}  // namespace Engine
