/*
 * Drives the first run and the home scene through popups that fill themselves in BeforeShow and
 * react to listeners added in Setup. The controller opens one of three popups, and a confirmed
 * login leads on to the skin choice. Picking a skin or clicking an unlocked chapter card raises
 * the loading event towards the match scene. Name, skin and coin changes are written to shared
 * variables and saved before the flow moves on. References may be unset, so nearly every use is
 * guarded by a null check.
 */
#include "game/home/HomeScreens.h"

#include "engine/core/Fields.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UIRenderer.h"
#include "framework/sceneflow/Launcher.h"
#include "framework/utils/TimeUtils.h"
#include "game/home/PlayerNames.h"
#include "game/home/Shop.h"
#include "game/results/PausePopup.h"

namespace Cragwatch::UI {

using Kestrune::UI::ShowAction;

namespace {
constexpr const char* GameScene = "GameScene";
constexpr float MatchMinLoadTime = 1.f;
}  // namespace

void ShowIcon(Engine::UI::RawImage* image, Engine::TextureAsset* texture) {
    // Leaving early keeps whatever picture the image already had; it is not blanked. The shop's
    // grid items rely on this function as well.
    if (!image || !texture) return;
    Engine::Texture* tex = texture->Get();
    if (!tex) return;
    Engine::Vector2 size(static_cast<float>(tex->Width()), static_cast<float>(tex->Height()));
    image->SetTexture(Engine::UI::UIRenderer::Instance().Register(*tex), size);
}

// --- controller and home popup ---

void HomePopupController::Fields(Engine::FieldVisitor& f) {
    BasePopupController::Fields(f);
    f("playerName", playerName);
    f("skinManager", skinManager);
}

void HomePopupController::Initialize() {
    // Read before the base call, so the first run is still recognised if that call sets the flag.
    // A later call stops at the return and opens no second popup.
    bool first = !initialized;
    BasePopupController::Initialize();
    if (!first) return;
    // The name is tested before the skin, so a player who quit after the login but before choosing
    // a skin resumes at the skin choice. An unset variable counts as no name.
    if (!playerName || playerName->Value().empty())
        Show<LoginPopup>(false, ShowAction::DoNothing);
    else if (!skinManager || !skinManager->CurrentSkin())
        Show<SelectStartingSkinPopup>(false, ShowAction::DoNothing);
    else
        Show<HomePopup>(false, ShowAction::DoNothing);
}

void HomePopup::Fields(Engine::FieldVisitor& f) {
    BasePopup::Fields(f);
    f("content", content);
    f("shopButton", shopButton);
    f("settingsButton", settingsButton);
}

void HomePopup::Setup() {
    if (shopButton) shopButton->m_OnClick.AddListener([this] { OpenShop(); });
    if (settingsButton) settingsButton->m_OnClick.AddListener([this] { OpenSettings(); });
}

void HomePopup::BeforeShow(const std::any&) {
    // Lays the content out now instead of waiting for a later layout pass, so its size is current
    // when the popup appears.
    if (content) Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
}

// The shop's stage model is drawn by the scene's camera, below every screen: the home popup
// steps aside (paused) so it can be seen, and comes back when the shop closes.
void HomePopup::OpenShop() {
    if (Controller()) Controller()->Show<ShopPopup>(true, ShowAction::PauseCurrent);
}

void HomePopup::OpenSettings() {
    if (Controller()) Controller()->Show<PausePopup>(true, ShowAction::DoNothing);
}

// --- names ---

void NamePopup::Fields(Engine::FieldVisitor& f) {
    BasePopup::Fields(f);
    f("playerName", playerName);
    f("inputField", inputField);
    f("grayScaleButton", grayScaleButton);
    f("okButton", okButton);
}

void NamePopup::Setup() {
    if (inputField)
        inputField->onValueChanged.Add([this](const std::string& t) { OnValueChanged(t); });
    if (okButton) okButton->m_OnClick.AddListener([this] { OnOkeClicked(); });
}

// Calls OnValueChanged itself, so the grey state fits the text even if SetText raises no change.
// An empty prefill therefore starts with the button greyed.
void NamePopup::Prefill(const std::string& text) {
    if (grayScaleButton) grayScaleButton->SetEnabled(false);
    if (inputField) inputField->SetText(text);
    OnValueChanged(text);
}

void NamePopup::OnValueChanged(const std::string& text) {
    // Enabled means greyed. The test is the same CleanPlayerName call the OK click makes, so the
    // look of the button and the click agree on which names pass.
    if (grayScaleButton) grayScaleButton->SetEnabled(!CleanPlayerName(text).has_value());
}

void NamePopup::OnOkeClicked() {
    auto name = CleanPlayerName(inputField ? inputField->Text() : std::string());
    if (!name) return;
    // Shows the player the form that is stored, for example "Ann" after typing "  Ann ". The
    // silent setter avoids another round through OnValueChanged.
    if (inputField && inputField->Text() != *name) inputField->SetTextWithoutNotify(*name);
    if (playerName) playerName->SetValue(*name);
    // Saved before AfterConfirmed, which may close this popup or open the next one.
    Kestrune::Core::SaveGameData("name");
    AfterConfirmed();
}

void LoginPopup::BeforeShow(const std::any&) {
    // The default is at most ten characters, such as "player1234", so it passes the cleaning and
    // OK can be pressed without typing.
    Prefill(DefaultPlayerName(Kestrune::Utils::TimeUtils::CurrentTicks()));
}

void LoginPopup::AfterConfirmed() {
    // Replaces the login instead of stacking on it, so the skin choice does not return to the name
    // entry.
    if (Controller()) Controller()->Show<SelectStartingSkinPopup>(true, ShowAction::DismissCurrent);
}

void ChangeNamePopup::BeforeShow(const std::any&) {
    // Starts from the stored name, so pressing OK without an edit stores it again in its clean
    // form.
    Prefill(playerName ? playerName->Value() : std::string());
}

void ChangeNamePopup::AfterConfirmed() {
    Close();
}

// --- starting skin ---

void SelectStartingSkinPopup::Fields(Engine::FieldVisitor& f) {
    BasePopup::Fields(f);
    f("boy", boy);
    f("girl", girl);
    f("playerName", playerName);
    f("playerNameBoy", playerNameBoy);
    f("playerNameGirl", playerNameGirl);
    f("skinManager", skinManager);
    f("loadingScreenEvent", loadingScreenEvent);
    f("boyButton", boyButton);
    f("girlButton", girlButton);
    f("boyIcon", boyIcon);
    f("girlIcon", girlIcon);
}

void SelectStartingSkinPopup::Setup() {
    if (boyButton) boyButton->m_OnClick.AddListener([this] { OnSelectBoy(); });
    if (girlButton) girlButton->m_OnClick.AddListener([this] { OnSelectGirl(); });
}

void SelectStartingSkinPopup::BeforeShow(const std::any&) {
    // The name is whatever the player typed, so NameLabel escapes it; otherwise markup in it could
    // be read as rich text. Both buttons show the same name.
    std::string label = NameLabel(playerName ? playerName->Value() : std::string());
    if (playerNameBoy) playerNameBoy->SetText(label);
    if (playerNameGirl) playerNameGirl->SetText(label);
    if (boy) ShowIcon(boyIcon.Get(), boy->icon);
    if (girl) ShowIcon(girlIcon.Get(), girl->icon);
}

void SelectStartingSkinPopup::OnSelectBoy() {
    Select(boy);
}
void SelectStartingSkinPopup::OnSelectGirl() {
    Select(girl);
}

// Unlocks the skin before making it current, so the current skin is owned, then saves before
// asking for the scene change. Without a skin nothing happens and the popup stays open.
void SelectStartingSkinPopup::Select(Skin* skin) {
    if (!skin) return;
    skin->Unlock();
    if (skinManager) skinManager->SetCurrentSkin(skin);
    Kestrune::Core::SaveGameData("starting skin");
    if (loadingScreenEvent) loadingScreenEvent->Raise({false, GameScene, MatchMinLoadTime, {}});
}

// --- chapter cards ---

void Chapter::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("gold", gold);
    f("currentGameMode", currentGameMode);
    f("gameMode", gameMode);
    f("loadingScreenEvent", loadingScreenEvent);
    f("unlocked", unlocked);
    f("unlockable", unlockable);
    f("locked", locked);
    f("button", button);
    f("costButton", costButton);
    f("icon", icon);
    f("title", title);
}

void Chapter::Initialize() {
    BaseMono::Initialize();
    Wire();
}

// Cards live inside a popup, which its controller initialises, not the cards: the first
// enable wires them.
void Chapter::Wire() {
    // Initialize and DoEnable both come here, in either order. The flag keeps a second pass from
    // adding the click listeners twice, which would run each click handler twice.
    if (wired_) return;
    wired_ = true;
    if (button) button->m_OnClick.AddListener([this] { OnClicked(); });
    if (costButton && costButton->button)
        costButton->button->m_OnClick.AddListener([this] { OnClickUnlock(); });
    // The picture is set only in this one pass; Refresh does not touch it, so gameMode has to be
    // assigned before the card is wired.
    if (gameMode) ShowIcon(icon.Get(), gameMode->smallIcon);
    Refresh();
}

void Chapter::ListenEvents() {
    BaseMono::ListenEvents();
    if (gold) gold->AddListener(this);
    // The token is kept so that StopListenEvents can remove exactly this listener. Gold changes
    // arrive separately, through OnEventRaised and OnGoldChanged, and end in the same Refresh.
    if (gameMode) changed_ = gameMode->OnChangedEvent.Add([this] { Refresh(); });
}

void Chapter::StopListenEvents() {
    if (gold) gold->RemoveListener(this);
    if (gameMode && changed_) gameMode->OnChangedEvent.Remove(changed_);
    // Zero stands for not subscribed, so a repeated stop does not remove the token again.
    changed_ = 0;
    BaseMono::StopListenEvents();
}

void Chapter::DoEnable() {
    BaseMono::DoEnable();
    Wire();
    // Wire returns early from the second enable on, so this call is what picks up changes made
    // while the card was off.
    Refresh();
}

void Chapter::Refresh() {
    if (!gameMode) return;
    bool isUnlocked = gameMode->Unlocked();
    // Masked by isUnlocked, so exactly one of the three states holds and at most one of the three
    // objects is switched on, whatever the mode reports.
    bool isUnlockable = !isUnlocked && gameMode->Unlockable();
    if (unlocked) unlocked->SetActive(isUnlocked);
    if (unlockable) unlockable->SetActive(isUnlockable);
    if (locked) locked->SetActive(!isUnlocked && !isUnlockable);
    if (button) button->isInteractable = isUnlocked;
    if (costButton) {
        Kestrune::DataTypes::ShortDouble balance =
            gold ? gold->Value() : Kestrune::DataTypes::ShortDouble(0);
        // The flag is true when the player is short of coins. With a cost of 100, a balance of 99
        // gives true and 100 gives false, matching the test in OnClickUnlock. An unset gold
        // variable counts as a balance of zero.
        costButton->Setup(gameMode->unlockCost.ToString("") + "<sprite=0>",
                          balance < gameMode->unlockCost);
    }
}

void Chapter::OnGoldChanged(const Kestrune::DataTypes::ShortDouble&) {
    Refresh();
}

void Chapter::OnClickUnlock() {
    if (!gameMode || !gold) return;
    // Checked again at the click instead of relying on how the button looks. A balance equal to
    // the cost is enough: 100 coins buy a chapter costing 100 and leave 0.
    if (!gameMode->Unlockable() || gold->Value() < gameMode->unlockCost) return;
    gold->SetValue(gold->Value() - gameMode->unlockCost);
    gameMode->Unlock();
    // Coins spent are kept at once, not at the next pause.
    Kestrune::Core::SaveGameData("chapter unlock");
}

void Chapter::OnClicked() {
    if (!gameMode || !gameMode->Unlocked()) return;
    // Set before the loading event, so whatever reads this variable during the load, such as a
    // loading screen logo, finds the chosen chapter.
    if (currentGameMode) currentGameMode->SetValue(gameMode);
    if (loadingScreenEvent) loadingScreenEvent->Raise({false, GameScene, MatchMinLoadTime, {}});
}

// --- loading screen logo ---

void ChapterLoadingScreen::Fields(Engine::FieldVisitor& f) {
    LoadingScreen::Fields(f);
    f("gameMode", gameMode);
    f("logoIcon", logoIcon);
}

void ChapterLoadingScreen::ShowLogo() {
    // With no mode chosen, the logo keeps the picture it had.
    GameMode* mode = gameMode ? gameMode->Value() : nullptr;
    if (mode) ShowIcon(logoIcon.Get(), mode->smallIcon);
}

}  // namespace Cragwatch::UI
