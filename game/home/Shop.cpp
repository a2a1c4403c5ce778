/*
 * Runs the skin shop: a grid with one item per skin, a stage showing the current skin's model,
 * free coins for a rewarded ad, and a paid draw of a locked skin. Items and popup listen to the
 * skin manager, so a change of skin updates the grid and, while the shop is visible, the stage. A
 * draw picks its winner first, plays a highlight run that ends on it, and only then charges and
 * unlocks in Buy. Models and items come from the pools.
 */
#include "game/home/Shop.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Layout.h"
#include "framework/core/Pools.h"
#include "framework/sceneflow/Launcher.h"
#include "game/home/HomeScreens.h"

namespace Cragwatch::UI {

using Kestrune::DataTypes::ShortDouble;

// --- grid item ---

void SkinItem::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("skinManager", skinManager);
    f("icon", icon);
    f("locked", locked);
    f("selected", selected);
    f("button", button);
    f("overlay", overlay);
}

void SkinItem::Initialize() {
    BaseMono::Initialize();
    if (wired_) return;
    wired_ = true;
    if (button) button->m_OnClick.AddListener([this] { OnClick(); });
}

void SkinItem::SetSkin(Cragwatch::Skin* skin) {
    // Drops the old skin's listener before skin_ changes, since an item can be given another skin.
    Unsubscribe();
    skin_ = skin;
    if (skin_) ShowIcon(icon.Get(), skin_->icon);
    // An inactive item waits for DoEnable to subscribe, so it holds no listeners while hidden.
    if (IsActiveAndEnabled()) Subscribe();
    Refresh();
}

void SkinItem::Subscribe() {
    // SetSkin and DoEnable may both get here; a nonzero token means already subscribed and
    // prevents a second listener.
    if (skin_ && !skinToken_) {
        subscribedSkin_ = skin_;
        skinToken_ = skin_->OnChangedEvent.Add([this] { Refresh(); });
    }
    if (skinManager && !managerToken_)
        managerToken_ = skinManager->OnChangedEvent.Add([this] { Refresh(); });
}

void SkinItem::Unsubscribe() {
    // Removes from the skin that was actually subscribed to, since a token belongs to the event
    // that issued it.
    if (subscribedSkin_ && skinToken_) subscribedSkin_->OnChangedEvent.Remove(skinToken_);
    if (skinManager && managerToken_) skinManager->OnChangedEvent.Remove(managerToken_);
    skinToken_ = managerToken_ = 0;
    subscribedSkin_ = nullptr;
}

void SkinItem::DoEnable() {
    BaseMono::DoEnable();
    Subscribe();
    // Catches up on changes missed while the item was disabled and had no listeners.
    Refresh();
}

void SkinItem::DoDisable() {
    Unsubscribe();
    BaseMono::DoDisable();
}

void SkinItem::Refresh() {
    if (!skin_) return;
    bool owned = skin_->Unlocked();
    bool worn = skinManager && skinManager->CurrentSkin() == skin_;
    if (locked) locked->SetActive(!owned);
    if (selected) selected->SetActive(owned && worn);
    if (button) button->isInteractable = owned && !worn;
    // Every refresh of an item with a skin also clears its highlight, so one arriving during a
    // draw puts that item's overlay out until the next highlight step.
    ToggleOverlay(false);
}

void SkinItem::OnClick() {
    if (!skin_ || !skinManager || !skin_->Unlocked() || skinManager->CurrentSkin() == skin_) return;
    skinManager->SetCurrentSkin(skin_);
}

void SkinItem::ToggleOverlay(bool on) {
    if (overlay) overlay->SetActive(on);
}

// --- shop ---

void ShopPopup::Fields(Engine::FieldVisitor& f) {
    BasePopup::Fields(f);
    f("skinManager", skinManager);
    f("gold", gold);
    f("skinItemPrefab", skinItemPrefab);
    f("content", content);
    f("stageContent", stageContent);
    f("stageObject", stageObject);
    f("costButton", costButton);
    f("showRewardedEvent", showRewardedEvent);
    f("showBlockScreenEvent", showBlockScreenEvent);
    f("unlockAvatarEvent", unlockAvatarEvent);
    f("onClickFreeCoinEvent", onClickFreeCoinEvent);
    f("freeCoinsButton", freeCoinsButton);
    f("closeButton", closeButton);
}

void ShopPopup::Setup() {
    // A reference set directly wins; the lookup by name in the active scene happens only when
    // there is none.
    if (!stageContent && !stageObject.empty())
        stageContent = Engine::SceneManager::Instance().ActiveScene().Find(stageObject);
    if (costButton && costButton->button)
        costButton->button->m_OnClick.AddListener([this] { OnBuyClicked(); });
    if (freeCoinsButton) freeCoinsButton->m_OnClick.AddListener([this] { OnAdsClicked(); });
    if (closeButton) closeButton->m_OnClick.AddListener([this] { Close(); });
    // This listener and the skin manager's stay until OnDestroy, not just while the shop is open,
    // which is why both handlers check that the popup is active.
    if (gold) gold->AddListener(this);
    if (skinManager)
        managerToken_ = skinManager->OnChangedEvent.Add([this] {
            // A hidden shop puts no model on the stage; BeforeShow builds it for the current skin
            // at the next opening.
            if (Owner().ActiveInHierarchy()) ShowStage();
        });
    if (!skinManager || !skinItemPrefab || !pools || !content) return;
    // Items are spawned once, here, one per skin. They follow later changes through their own
    // listeners, and the draw walks skinItems to move its highlight.
    for (Skin* skin : skinManager->skins) {
        auto* item = pools->Spawn<SkinItem>(*skinItemPrefab, &content->Owner(), true);
        if (!item) continue;
        item->Owner().SetLocalPosition(Engine::Vector3(0.f));
        item->SetSkin(skin);
        skinItems.push_back(item);
    }
    Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
}

void ShopPopup::OnDestroy() {
    if (gold) gold->RemoveListener(this);
    if (skinManager && managerToken_) skinManager->OnChangedEvent.Remove(managerToken_);
    managerToken_ = 0;
    BasePopup::OnDestroy();
}

void ShopPopup::BeforeShow(const std::any&) {
    ShowStage();
}

void ShopPopup::BeforeDismiss() {
    ClearStage();
}

void ShopPopup::ClearStage() {
    if (!stageContent || stageContent->ChildCount() == 0 || !pools) return;
    // Removing the first child is enough because ShowStage clears the stage before it spawns,
    // leaving one model at a time.
    pools->Despawn(*stageContent->Child(0));
}

void ShopPopup::ShowStage() {
    ClearStage();
    Skin* current = skinManager ? skinManager->CurrentSkin() : nullptr;
    if (!current) return;
    if (current->prefabUI && pools && stageContent) {
        Engine::SceneObject& model = pools->Spawn(*current->prefabUI, stageContent.Get());
        // A pooled model can still carry the pose of its last use, so position and rotation are
        // set again on each spawn.
        model.SetLocalPosition(Engine::Vector3(0.f));
        model.SetLocalRotation(Engine::Quaternion(1.f, 0.f, 0.f, 0.f));
    }
    Refresh();
}

void ShopPopup::Refresh() {
    if (!costButton || !skinManager) return;
    bool anyLocked = !skinManager->UnlockedAll();
    // With every skin owned there is nothing left to draw, so the whole button object is hidden
    // and no cost is asked for.
    costButton->Owner().SetActive(anyLocked);
    if (!anyLocked) return;
    ShortDouble cost = skinManager->GetCost();
    ShortDouble balance = gold ? gold->Value() : Kestrune::DataTypes::ShortDouble(0);
    // The flag marks a balance that is too small. One equal to the cost counts as enough, as it
    // does in OnBuyClicked.
    costButton->Setup(cost.ToString("0.#") + "<sprite=0>", balance < cost);
}

void ShopPopup::OnGoldChanged(const ShortDouble&) {
    if (Owner().ActiveInHierarchy()) Refresh();
}

void ShopPopup::OnAdsClicked() {
    if (onClickFreeCoinEvent) onClickFreeCoinEvent->Raise(Kestrune::Dictionary{});
    if (!showRewardedEvent) return;
    Kestrune::Events::AdsShowRewardedData request;
    // Captures the gold variable and not the popup, so the reward can still be paid if the shop
    // has closed by the time the ad completes. No coins are added before that.
    request.OnCompleted = [g = gold] {
        if (g) {
            g->SetValue(g->Value() + ShortDouble(FreeCoins));
            Kestrune::Core::SaveGameData("free coins");
        }
    };
    showRewardedEvent->Raise(request);
}

void ShopPopup::OnBuyClicked() {
    // drawing_ stays set until Buy ends, so further clicks during the animation cannot start a
    // second draw or charge twice.
    if (drawing_ || !skinManager || !gold || skinManager->UnlockedAll()) return;
    ShortDouble cost = skinManager->GetCost();
    if (gold->Value() < cost) return;
    std::vector<Skin*> candidates = skinManager->GetLockSkins();
    if (candidates.empty()) return;
    Engine::Random& rng = random ? *random : Engine::Random::Shared();
    for (int i = 0; i + 1 < static_cast<int>(candidates.size()); ++i)
        std::swap(
            candidates[static_cast<size_t>(i)],
            candidates[static_cast<size_t>(rng.Range(i + 1, static_cast<int>(candidates.size())))]);
    drawing_ = true;
    if (showBlockScreenEvent) showBlockScreenEvent->Raise(true);
    // The winner is fixed before the animation starts. It is the last candidate, which is also the
    // index where the highlight run stops.
    Skin* bought = candidates.back();
    int last = static_cast<int>(candidates.size()) - 1;
    // Holds its own copy of the candidates because the tween keeps calling it after this method
    // has returned. The clamp keeps any index it receives inside the list.
    auto highlight = [this, candidates](int index) {
        Skin* lit = candidates[static_cast<size_t>(
            std::clamp(index, 0, static_cast<int>(candidates.size()) - 1))];
        for (SkinItem* item : skinItems) item->ToggleOverlay(item->Skin() == lit);
    };
    highlight(0);
    // With 5 candidates the index runs from 0 to 4 over 5 times RouletteStep, so a longer list
    // takes longer at about the same pace.
    Engine::Tweens::Int(0, last, static_cast<float>(candidates.size()) * RouletteStep, highlight)
        .SetTarget(this)
        .OnComplete([this, cost, bought] {
            // Leaves the winner lit for RouletteHold before buying. The cost travels along by
            // value, so the price charged is the one checked at the click.
            Engine::Tweens::DelayedCall(RouletteHold, [this, cost, bought] {
                Buy(cost, bought);
            }).SetTarget(this);
        });
}

// Reached only through OnBuyClicked, which has already checked gold and skinManager, so neither is
// tested again. Coins are taken here and not at the click, so a draw that never finishes costs
// nothing. Payment, unlock and new current skin all precede the save, which therefore holds them
// together.
void ShopPopup::Buy(ShortDouble cost, Skin* skin) {
    gold->SetValue(gold->Value() - cost);
    skin->Unlock();
    skinManager->SetCurrentSkin(skin);
    // Coins spent are kept at once, not at the next pause.
    Kestrune::Core::SaveGameData("skin draw");
    drawing_ = false;
    // Pairs with the true raised when the draw began; leaving this out would keep the screen
    // blocked.
    if (showBlockScreenEvent) showBlockScreenEvent->Raise(false);
    if (unlockAvatarEvent) unlockAvatarEvent->Raise(Kestrune::Dictionary{});
}

}  // namespace Cragwatch::UI
