/*
 * Builds a small demo around the ads service when the "ads" scene loads. The --ads value is parsed
 * at registration and picks a mediation asset, which is handed to a fresh copy of the service. A
 * press of the button, or the demo's own Tick in unattended runs, leads to the same request, and
 * the service's callbacks report the outcome to the log and the status label.
 */
#include "app/cragwatch/AdsScene.h"

#include "engine/core/Application.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "framework/ads/Ads.h"
#include "framework/ads/MaxMediation.h"
#include "framework/ads/MockAdScreens.h"

namespace Cragwatch::App {

namespace {
using namespace Engine;
using namespace Engine::UI;
using Kestrune::Events::AdsRewardedOutcome;

// Asks for a rewarded ad when its button is pressed (or by itself in unattended runs) and
// shows how the request ended.
class AdsDemo : public Kestrune::Core::BaseMono {
public:
    Ref<Kestrune::Ads::Ads> ads;
    // Null unless the editor adapter is chosen; Tick then has no screen to press.
    Ref<Kestrune::Ads::RewardMockUI> rewardScreen;
    Label* status = nullptr;
    bool autoplay = false;
    // Counts completed ads for the status text; no coins are stored here.
    int rewards = 0;

    // The callbacks capture this component, so it must still exist when the service calls them.
    // The count shown in OnEnded includes the current ad only if OnCompleted has run before it.
    void Request() {
        auto* service = ads.Get();
        if (!service) return;
        Kestrune::Events::AdsShowRewardedData data;
        data.OnAvailable = [this] { Say("Rewarded ad playing..."); };
        data.OnCompleted = [this] { ++rewards; };
        data.OnEnded = [this](AdsRewardedOutcome o) {
            Say(o == AdsRewardedOutcome::Completed
                    ? "Reward earned: +100 coins (" + std::to_string(rewards) + " so far)"
                : o == AdsRewardedOutcome::Closed ? "Closed without a reward"
                                                  : "No ad available, try again later");
        };
        service->ShowRewarded(data);
    }
    void Tick() override {
        if (!autoplay) return;
        int64_t f = Time::FrameCount();
        auto* service = ads.Get();
        // Waits for frame 30 and a loaded rewarded ad. The flag is set before the request, so an
        // unattended run asks once and does not retry if that ad fails.
        if (!requested_ && f >= 30 && service && service->Mediation() &&
            service->Mediation()->IsRewardedAvailable()) {
            requested_ = true;
            Request();
        }
        // The simulated network waits for a press: press Complete a while after it opened.
        auto* screen = rewardScreen.Get();
        if (screen && screen->IsOpen()) {
            // Testing for equality presses Complete once per opening, on the 120th tick in a row
            // that finds the screen open, about two seconds at 60 ticks a second.
            if (++openFrames_ == 120) screen->OnComplete();
        } else {
            // A tick that finds the screen closed restarts the count, so the next opening waits
            // its full 120 ticks.
            openFrames_ = 0;
        }
    }
    std::string TypeName() const override { return "AdsDemo"; }

private:
    void Say(const std::string& text) {
        Log::Info("ads demo: " + text);
        if (status) status->SetText(text);
    }
    bool requested_ = false;
    int openFrames_ = 0;
};

// One point serves as both anchors and as the pivot, so pos is the offset between the same point
// on parent and child. The title uses {0.5, 1} with y -40, which puts its top edge 40 units below
// the top of the canvas.
SceneObject& Rect(SceneObject& parent, const char* name, Vector2 anchor, Vector2 pos,
                  Vector2 size) {
    SceneObject& o = parent.CreateChild(name);
    RectTransform& rt = RectOf(o);
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return o;
}

Label& MakeText(SceneObject& parent, const char* name, const std::string& text, Vector2 anchor,
                Vector2 pos, Vector2 size, float fontSize) {
    auto& l = Rect(parent, name, anchor, pos, size).AddComponent<Label>();
    l.SetText(text);
    l.SetFontSize(fontSize);
    l.SetColor(Color::White());
    l.SetAlignment(Text::HorizontalAlign::Center, Text::VerticalAlign::Middle);
    // The caption covers the whole button; as a raycast target it could take the presses meant for
    // the button underneath.
    l.SetRaycastTarget(false);
    return l;
}
}  // namespace

std::optional<AdsChoice> ParseAdsChoice(const std::string& value) {
    AdsChoice c;
    if (value == "editor" || value == "dummy" || value == "network") {
        c.mediation = value;
        return c;
    }
    const std::string prefix = "network=";
    // rfind from position 0 matches at the start of the text only. "network=abc" gives the server
    // "abc"; "network=" has nothing after the prefix and ends as no choice.
    if (value.rfind(prefix, 0) == 0 && value.size() > prefix.size()) {
        c.mediation = "network";
        c.serverUrl = value.substr(prefix.size());
        return c;
    }
    return std::nullopt;
}

void RegisterAdsScene(SceneManager& scenes, const Options& options,
                      const Content::ContentDatabase& content) {
    // An unrecognised value falls back to the default choice, the editor adapter.
    AdsChoice choice = ParseAdsChoice(options.ads).value_or(AdsChoice{});
    // In these runs nobody can press the button, so the demo acts alone.
    bool autoplay = options.headless || !options.screenshot.empty() || !DisplayAvailable();
    // The lambda runs at scene load, after this function has returned, so the choice and the flag
    // are copied. The content is held by reference and must outlive the registration.
    scenes.Register("ads", [&content, choice, autoplay](Scene& scene) {
        const ObjectTemplate* service = content.FindTemplate("adsService");
        const ObjectTemplate* screens = content.FindTemplate("adsMockScreens");
        auto* ticker = content.Get<Kestrune::Core::Ticker>("ticker");
        const char* mediationId = choice.mediation == "dummy"     ? "dummyMediation"
                                  : choice.mediation == "network" ? "maxMediation"
                                                                  : "editorMediation";
        auto* mediation = content.Get<Kestrune::Ads::AbstractMediation>(mediationId);
        // All lookups are checked before anything is created, so a failed one leaves the scene
        // empty with one error in the log.
        if (!service || !screens || !ticker || !mediation) {
            Log::Error("ads scene: the content has no adsService, adsMockScreens, ticker or " +
                       std::string(mediationId));
            return;
        }
        // This writes to the content's own asset, not a copy, so the address stays set for later
        // loads of the scene. An empty one leaves the authored value alone.
        if (auto* network = dynamic_cast<Kestrune::Ads::MaxMediation*>(mediation))
            if (!choice.serverUrl.empty()) network->serverUrl = choice.serverUrl;
        Log::Info("ads: adapter " + std::string(mediationId));

        UISystem::Install(*Application::Current());
        auto& camera = scene.CreateObject("Camera").AddComponent<Camera>();
        camera.backgroundColor = Color(0.1f, 0.12f, 0.18f, 1.f);

        auto* ads = Instantiate(*service).GetComponent<Kestrune::Ads::Ads>();
        ads->deviceMediation = mediation;
        Kestrune::Ads::RewardMockUI* rewardScreen = nullptr;
        // The mock screens stand in for the simulated network's own ad views only.
        if (choice.mediation == "editor")
            rewardScreen =
                Instantiate(*screens).GetComponentInChildren<Kestrune::Ads::RewardMockUI>(true);

        auto& canvasObj = scene.CreateObject("DemoCanvas");
        canvasObj.AddComponent<Canvas>();
        auto& scaler = canvasObj.AddComponent<CanvasScaler>();
        // The positions and sizes below are laid out for this reference size.
        scaler.referenceResolution = {1280, 720};
        scaler.matchWidthOrHeight = 0.5f;
        const Vector2 C{0.5f, 0.5f};
        MakeText(canvasObj, "Title", "Ads", {0.5f, 1.f}, {0, -40}, {800, 60}, 44.f);
        Label& status =
            MakeText(canvasObj, "Status", "Loading ads...", C, {0, -90}, {1000, 50}, 30.f);
        SceneObject& buttonObj = Rect(canvasObj, "Watch", C, {0, 0}, {420, 90});
        auto& img = buttonObj.AddComponent<Engine::UI::Image>();
        img.SetColor(Color(0.95f, 0.7f, 0.15f, 1.f));
        auto& button = buttonObj.AddComponent<Button>();
        button.targetGraphic = &img;
        MakeText(buttonObj, "Caption", "Watch an ad: +100 coins", C, {0, 0}, {420, 90}, 30.f);

        // The demo sits on the canvas object, the parent of the label and button, so the raw label
        // pointer and the click handler's reference stay within one object tree.
        auto& demo = canvasObj.AddComponent<AdsDemo>();
        demo.ticker = ticker;
        demo.tick = true;
        demo.ads = ads;
        demo.rewardScreen = rewardScreen;
        demo.status = &status;
        demo.autoplay = autoplay;
        button.onClick.Add([&demo] { demo.Request(); });
    });
}

}  // namespace Cragwatch::App
