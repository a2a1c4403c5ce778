// The order of one frame, written down once. Application::RunFrame walks these phases in
// this order; engine systems hook into a phase, game code only ever through the ticker.
//
//   SceneLoad       pending asynchronous scene activations, then Start of new components
//   Input           platform events (window, touch, mouse, keyboard)
//   per fixed step, zero or more from the accumulator (scaled time):
//     PhysicsStep     the physics world advances one fixed step
//     PhysicsEvents   trigger and contact callbacks
//     FixedUpdate     the ticker's fixed tick
//   Update          the ticker: early tick, tick, then the tween advance
//   Routines        routines waiting on the next frame, on time or on a condition
//   Navigation      navigation agents move
//   Animation       animation evaluation and animation events
//   LateUpdate      the ticker's late tick
//   UILayout        UI layout rebuilds
//   Render          draw, present
//   EndOfFrame      end-of-frame waits, then memory of destroyed objects is freed
#pragma once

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

const char* ToString(FramePhase phase);

}  // namespace Engine
