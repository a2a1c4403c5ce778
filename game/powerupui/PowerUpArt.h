// The offer's and the board's pictures, drawn in code and named by content as texture
// generators (128 x 128 unless said otherwise):
//   "PowerUp.Capacity"  three stacked boxes        "PowerUp.Coins"    a coin marked x2
//   "PowerUp.Steal"     a box with a grabbing arrow "PowerUp.Eye"      an eye (see through walls)
//   "PowerUp.Heart"     a heart (extra life)        "PowerUp.Clock"    a stopwatch with a plus
//   "PowerUp.Speed"     a lightning bolt            "PowerUp.RadarBox", "PowerUp.RadarMonster"
//   "PowerUp.Skull"     the dead mark               "PowerUp.Play"     the ad mark
//   "PowerUp.Check"     taken                       "PowerUp.Dots"     waiting (connecting)
//   "PowerUp.Medal"     a rank medal, white: content tints it gold, silver or bronze
//   "PowerUp.Panel"     a rounded panel of `size` x `size` * `fill` in `color`, rimmed in `color2`
#pragma once

namespace Cragwatch::UI {

// Safe to call more than once.
void RegisterPowerUpArt();

}  // namespace Cragwatch::UI
