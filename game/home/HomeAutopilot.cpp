/*
 * Plays the home screens by script, one decision at a time. Tick watches scene changes to count
 * matches, waits out the settle frames and any loading, then finds the popup controller and hands
 * it to OnHome, which acts on the popup on top. A successful Press restarts the wait, so the next
 * decision sees the result of the last. Once enough matches are played, Finish prints the report
 * and later ticks do nothing.
 */
#include "game/home/HomeAutopilot.h"

#include <cstdio>
#include <iostream>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/format/Format.h"
#include "framework/sceneflow/LoadingScreen.h"
#include "game/home/HomeScreens.h"
#include "game/home/Shop.h"

namespace Cragwatch::UI {

namespace {
// Frames to let a popup settle before the next press, as a person would look first.
constexpr int SettleFrames = 20;

// Folds one field into the hash in the FNV-1a manner, xor then multiply for each byte. The closing
// 0xff never occurs in UTF-8 text, so "ab" then "c" differs from "a" then "bc".
uint64_t Mix(uint64_t h, std::string_view text) {
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    h ^= 0xff;  // field separator
    h *= 0x100000001b3ull;
    return h;
}
}  // namespace

// Order counts: the same skins or chapters listed differently give another hash, and no pointer in
// either list may be null. Gold enters with at most two decimals.
uint64_t HomeAutopilot::GameStateHash(const SkinManager& skins, const std::string& playerName,
                                      double gold, const std::vector<const GameMode*>& chapters) {
    uint64_t h = 0xcbf29ce484222325ull;
    h = Mix(h, playerName);
    h = Mix(h, Engine::Format("{0:0.##}", gold));
    const Skin* current = skins.CurrentSkin();
    h = Mix(h, current ? current->Id() : "");
    for (const Skin* s : skins.skins) h = Mix(h, s->Id() + (s->Unlocked() ? "+" : "-"));
    for (const GameMode* c : chapters)
        h = Mix(h, Engine::Format("{0}:{1}:{2}:{3}", c->Id(), c->Unlocked() ? 1 : 0, c->Won(),
                                  c->Lost()));
    return h;
}

void HomeAutopilot::Say(const std::string& line) {
    if (print)
        print(line);
    else
        std::cout << line << "\n" << std::flush;
}

// Sends the click straight to the button's handlers and starts the settle wait. A refused press
// leaves wait_ alone, so the caller may try something else in the same tick, as the shop does by
// closing.
bool HomeAutopilot::Press(Kestrune::UI::RippleButton* button) {
    if (!button || !button->IsActiveAndEnabled() || !button->CanInteract()) return false;
    button->m_OnClick.Invoke();
    wait_ = SettleFrames;
    return true;
}

void HomeAutopilot::Tick() {
    if (done_) return;
    Engine::Scene& scene = Engine::SceneManager::Instance().ActiveScene();
    if (scene.Name() != lastScene_) {
        // Only a GameScene followed by a HomeScene counts as a match, so the first arrival home
        // does not, and scenes between the two change nothing.
        if (scene.Name() == "GameScene") leftHome_ = true;
        if (scene.Name() == "HomeScene" && leftHome_) {
            leftHome_ = false;
            ++played_;
            Say(Engine::Format("home: back from match {0}", played_));
        }
        lastScene_ = scene.Name();
        wait_ = SettleFrames;
    }
    if (wait_ > 0) {
        --wait_;
        return;
    }
    if (Kestrune::Core::LoadingScreen::Loading() || scene.Name() != "HomeScene") return;
    HomePopupController* controller = nullptr;
    for (const auto& root : scene.Roots())
        if ((controller = root->GetComponentInChildren<HomePopupController>())) break;
    if (!controller) return;
    OnHome(*controller);
}

void HomeAutopilot::OnHome(HomePopupController& controller) {
    Kestrune::UI::BasePopup* top = controller.Current();
    // A popup still moving is left for a later tick, so no press lands halfway through its
    // animation.
    if (!top || top->IsAnimating()) return;
    if (auto* login = dynamic_cast<LoginPopup*>(top)) {
        Say("home: name \"" + (login->inputField ? login->inputField->Text() : "") + "\"");
        Press(login->okButton.Get());
        return;
    }
    if (auto* pick = dynamic_cast<SelectStartingSkinPopup*>(top)) {
        bool girl = Engine::Random::Shared().Range(0, 2) == 1;
        Skin* skin = girl ? pick->girl : pick->boy;
        Say("home: starting skin " + (skin ? skin->Id() : std::string("?")));
        Press(girl ? pick->girlButton.Get() : pick->boyButton.Get());
        return;
    }
    if (auto* shop = dynamic_cast<ShopPopup*>(top)) {
        if (shop->Drawing()) return;
        auto* buy =
            shop->costButton && shop->costButton->button ? shop->costButton->button.Get() : nullptr;
        // Read before the press, since a draw may change the price and the line should tell what
        // this one cost.
        Kestrune::DataTypes::ShortDouble cost =
            shop->skinManager ? shop->skinManager->GetCost() : Kestrune::DataTypes::ShortDouble(0);
        if (Press(buy)) {
            Say("home: shop draws a skin for " + cost.ToString("0.#") + " coins");
            return;
        }
        if (shop->skinManager && shop->skinManager->CurrentSkin())
            Say("home: wearing " + shop->skinManager->CurrentSkin()->Id());
        Press(shop->closeButton.Get());
        return;
    }
    auto* home = dynamic_cast<HomePopup*>(top);
    if (!home) {
        top->Close();
        return;
    }
    // Checked before the purchases, so coins brought home from the last match are not spent here.
    if (played_ >= matches) {
        Finish(controller);
        return;
    }
    std::vector<Chapter*> cards = home->Owner().GetComponentsInChildren<Chapter>();
    // Buy what the coins allow first: the next chapter, then a skin.
    for (Chapter* card : cards) {
        if (!card->gameMode || !card->gameMode->Unlockable()) continue;
        auto* unlock =
            card->costButton && card->costButton->button ? card->costButton->button.Get() : nullptr;
        if (Press(unlock)) {
            Say("home: unlocks " + card->gameMode->Id() + " for " +
                card->gameMode->unlockCost.ToString("0.#") + " coins");
            return;
        }
    }
    auto& shop = controller.GetPopup<ShopPopup>();
    if (shop.skinManager && shop.gold && !shop.skinManager->UnlockedAll() &&
        shop.gold->Value() >= shop.skinManager->GetCost() && !shopVisited_) {
        // Limits the shop to one trip between matches: back on the home screen, the flag sends the
        // run past this block, then is cleared before a chapter is played. Without it, a shop that
        // refused the sale would be opened again and again.
        shopVisited_ = true;
        Press(home->shopButton.Get());
        return;
    }
    shopVisited_ = false;
    Chapter* furthest = nullptr;
    // The last unlocked card in the list wins, so the cards must stand in chapter order for this
    // to be the furthest.
    for (Chapter* card : cards)
        if (card->gameMode && card->gameMode->Unlocked()) furthest = card;
    if (!furthest) return;
    Say(Engine::Format("home: coins {0}, plays {1}",
                       furthest->gold ? furthest->gold->Value().ToString("0.#") : "0",
                       furthest->gameMode->Id()));
    Press(furthest->button.Get());
}

void HomeAutopilot::Finish(HomePopupController& controller) {
    // Set first, so Tick returns at once from now on and the report is printed once.
    done_ = true;
    auto& home = controller.GetPopup<HomePopup>();
    std::vector<const GameMode*> chapters;
    for (Chapter* card : home.Owner().GetComponentsInChildren<Chapter>(true))
        if (card->gameMode) chapters.push_back(card->gameMode);
    auto& shop = controller.GetPopup<ShopPopup>();
    double gold = shop.gold ? shop.gold->Value().Value() : 0.0;
    std::string name = controller.playerName ? controller.playerName->Value() : "";
    uint64_t hash = shop.skinManager ? GameStateHash(*shop.skinManager, name, gold, chapters) : 0;
    Say(Engine::Format("home: {0} matches played, {1} coins", played_, gold));
    // What the save holds now, for a tester (or a test) to hold against the save file.
    std::string owned, open;
    if (shop.skinManager)
        for (const Skin* s : shop.skinManager->skins)
            if (s->Unlocked()) owned += (owned.empty() ? "" : " ") + s->Id();
    for (const GameMode* c : chapters)
        if (c->Unlocked()) open += (open.empty() ? "" : " ") + c->Id();
    const Skin* wearing = shop.skinManager ? shop.skinManager->CurrentSkin() : nullptr;
    Say("home: saved name \"" + name + "\", wearing " + (wearing ? wearing->Id() : "nothing") +
        ", skins " + owned + ", chapters " + open);
    // Sixteen digits and the closing zero byte; a hash of 255 prints as 00000000000000ff.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    Say(std::string("game state ") + hex);
    // Comes last, because the listener may quit the application and the lines must be out by then.
    if (finished) finished();
}

}  // namespace Cragwatch::UI
