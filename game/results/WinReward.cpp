/*
 * Holds the reward sums and texts as functions without state; WinPopup passes in the match's
 * values and shows or pays what comes back.
 */
#include "game/results/WinReward.h"

#include "engine/format/Format.h"

namespace Cragwatch::UI::Reward {

ShortDouble ObjectiveBonus(int delivered, const ShortDouble& scoreBonus) {
    return ShortDouble(static_cast<double>(delivered)) * scoreBonus;
}

ShortDouble WinTotal(const ShortDouble& chapterBonus, int delivered, const ShortDouble& scoreBonus,
                     double powerUpFactor) {
    // The factor covers both parts: a chapter bonus of 100, 3 boxes at 20 each and a factor of 2
    // give (100 + 60) x 2 = 320.
    return (chapterBonus + ObjectiveBonus(delivered, scoreBonus)) * ShortDouble(powerUpFactor);
}

int SlotAt(float x, std::span<const float> anchors) {
    // Written as i + 1 < size because size() - 1 would wrap round for an empty list. With edges 0,
    // 10, 20, x = 10 belongs to slot 1 and x = 20 gives -1.
    for (size_t i = 0; i + 1 < anchors.size(); ++i)
        if (anchors[i] <= x && x < anchors[i + 1]) return static_cast<int>(i);
    return -1;
}

double PaidAdMultiplier(double adsMult, std::span<const float> mult) {
    if (mult.empty()) return adsMult > 0.0 ? adsMult : 1.0;
    double first = mult[0];
    return adsMult < first ? first : adsMult;
}

std::string CoinText(const ShortDouble& amount) {
    return amount.ToString() + "<sprite=0>";
}

std::string TotalCoinText(const ShortDouble& amount) {
    return amount.ToString("0.#") + "<sprite=0>";
}

std::string AmountText(const ShortDouble& amount) {
    return amount.ToString("0.#");
}

std::string ObjectiveCountText(int delivered) {
    return Engine::Format("目标 (x{0})   ", delivered);
}

std::string MultiplierText(double m) {
    return Engine::Format("x{0:0.#}", m);
}

}  // namespace Cragwatch::UI::Reward
