// The win reward's arithmetic and the result popups' texts, apart from the widgets that show
// them, so each rule is one function. Amounts are ShortDouble (the coin balance's type) and
// are written with its own formatting.
#pragma once

#include <span>
#include <string>

#include "framework/datatypes/ShortDouble.h"

namespace Cragwatch::UI::Reward {

using Kestrune::DataTypes::ShortDouble;

// The objective bonus: delivered boxes x the chapter's score bonus.
ShortDouble ObjectiveBonus(int delivered, const ShortDouble& scoreBonus);
// What a won match pays before an ad: (chapter bonus + objective bonus) x the power-up factor.
ShortDouble WinTotal(const ShortDouble& chapterBonus, int delivered, const ShortDouble& scoreBonus,
                     double powerUpFactor);
// The power-up row shows only for a factor that really multiplies.
inline bool ShowsPowerUpRow(double m) {
    return m > 1.01;
}
// The slot under the arrow at x: slot i spans [anchors[i], anchors[i + 1]); -1 outside every
// slot (the last anchor itself included).
int SlotAt(float x, std::span<const float> anchors);
// What a completed ad multiplies by: the slot found so far, never below the bar's first slot
// (an ad watched before the arrow reached a slot still pays), and 1 for a bar without slots.
double PaidAdMultiplier(double adsMult, std::span<const float> mult);

// "{0}<sprite=0>": an amount with the coin sign.
std::string CoinText(const ShortDouble& amount);
// "{0:0.#}<sprite=0>".
std::string TotalCoinText(const ShortDouble& amount);
// "{0:0.#}".
std::string AmountText(const ShortDouble& amount);
// "目标 (x{0})   " (three trailing spaces).
std::string ObjectiveCountText(int delivered);
// "x{0:0.#}" of a multiplier.
std::string MultiplierText(double m);

}  // namespace Cragwatch::UI::Reward
