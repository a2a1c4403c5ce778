// The order of one frame, written down once. Application::RunFrame walks these phases in
// this order. Engine systems do not pick a phase: each binds to its FrameSystem slot, and
// the table in FrameOrder.cpp alone puts every slot in its phase. Within a phase, callbacks
// added with AddPhaseCallback (platform input, the ticker, tools) run first in the order
// added, then the bound systems in the order listed below. Game code only ever runs
// through the ticker.
//
//   SceneLoad       pending asynchronous scene activations, then Start of new components
//   Input           platform events (window, touch, mouse, keyboard), then
//                     UiInput          the UI's pointer and key events of this frame
//   per fixed step, zero or more from the accumulator (scaled time):
//     PhysicsStep     PhysicsStep      the physics world advances one fixed step
//     PhysicsEvents   PhysicsEvents    trigger and contact callbacks
//     FixedUpdate     the ticker's fixed tick
//   Update          the ticker: early tick, tick, then the tween advance
//   Routines          PhysicsResync    objects moved since the last step: queries resync
//                   then routines waiting on the next frame, on time or on a condition
//   Navigation        Navigation       navigation agents move
//   Animation         Particles        particle systems simulate (with a window)
//                     Animators        every enabled animator evaluates, its events fire
//                     AnimationResync  agents and bones moved: queries resync
//   LateUpdate      the ticker's late tick
//   UILayout          UiLayout         UI layout rebuilds
//   Render            Trails           trails sample their positions (with a window)
//                     Render           draw (the UI last, as an overlay), present
//   EndOfFrame      end-of-frame waits, then memory of destroyed objects is freed
#pragma once

#include <cstddef>
#include <span>

namespace Engine {

enum class FramePhase {
    SceneLoad,
    Input,
    PhysicsStep,
    PhysicsEvents,
    FixedUpdate,
    Update,
    Routines,
    Navigation,
    Animation,
    LateUpdate,
    UILayout,
    Render,
    EndOfFrame,
    Count
};

// The engine systems, in the order they run within their phase.
enum class FrameSystem {
    UiInput,
    PhysicsStep,
    PhysicsEvents,
    PhysicsResync,
    Navigation,
    Particles,
    Animators,
    AnimationResync,
    UiLayout,
    Trails,
    Render,
    Count
};

const char* ToString(FramePhase phase);
const char* ToString(FrameSystem system);
FramePhase PhaseOf(FrameSystem system);
// The systems of `phase`, in the order they run.
std::span<const FrameSystem> SystemsOf(FramePhase phase);

}  // namespace Engine
