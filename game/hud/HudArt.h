// The match HUD's pictures, drawn in code and named by content as texture generators:
//   "Hud.Panel"     a rounded panel of `size` x `size` * `fill` pixels in `color`, with a
//                   3-pixel rim in `color2` (a clear `color2`: no rim)
//   "Hud.BoxOpen", "Hud.BoxClosed"   the hide-in-box button's two states
//   "Hud.Arrow"     the off-screen hint's arrow, tip up
//   "Hud.Disc"      a plain disc (round buttons and badges)
//   "Hud.Ring"      a translucent disc with a bright rim
//   "Hud.Stick", "Hud.Knob"          the joystick's base (a ring with four notches), handle
//   "Hud.Stopwatch", "Hud.Runner", "Hud.Pause", "Hud.Eye"   small white icons
//   "Hud.Blood"     a splash at the screen's edges; `cells` picks one of several
// Pictures are drawn white where content tints them, so one picture serves every colour.
#pragma once

namespace Cragwatch::UI {

// Safe to call more than once.
void RegisterHudArt();

}  // namespace Cragwatch::UI
