#include "framework/sceneflow/LoadingScreen.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UISystem.h"
#include "framework/core/Pools.h"
#include "framework/utils/Logwright.h"

namespace Kestrune::Core {

namespace {
constexpr float kHeldProgress = 0.9f;
constexpr float kFadeIn = 0.5f;
constexpr float kFadeOut = 1.f;
constexpr float kLogoStart = 10.f;
constexpr float kLogoFar = 2.5f;
constexpr float kPulseScale = 1.1f;
constexpr float kPulseHalf = 0.5f;
}  // namespace

void LoadingScreen::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("canvas", canvas);
    f("canvasGroup", canvasGroup);
    f("launching", launching);
    f("progress", progress);
    f("loading", loading);
    f("logo", logo);
    f("logoImage", logoImage);
    f("loadingScreenEvent", loadingScreenEvent);
    f("loadingScreenDoneEvent", loadingScreenDoneEvent);
}

void LoadingScreen::Initialize() {
    BaseMono::Initialize();
    loading_ = false;
    // Every scene after this one draws its screens through the UI system.
    if (auto* app = Engine::Application::Current()) Engine::UI::UISystem::Install(*app);
}

void LoadingScreen::ListenEvents() {
    BaseMono::ListenEvents();
    requestListener_.self = this;
    doneListener_.self = this;
    if (loadingScreenEvent) loadingScreenEvent->AddListener(&requestListener_);
    if (loadingScreenDoneEvent) loadingScreenDoneEvent->AddListener(&doneListener_);
}

void LoadingScreen::StopListenEvents() {
    if (loadingScreenEvent) loadingScreenEvent->RemoveListener(&requestListener_);
    if (loadingScreenDoneEvent) loadingScreenDoneEvent->RemoveListener(&doneListener_);
    BaseMono::StopListenEvents();
}

void LoadingScreen::Load(const Events::LoadingScreenData& data) {
    // The pools hold the scene that is being loaded by now: emptying them would take its
    // runners, goal and boxes away and load nothing.
    if (loading_) {
        Utils::Logwright::Log("LoadingScreen: \"" + data.Scene +
                              "\" requested while a load is running; ignored");
        return;
    }
    Engine::SceneManager::Instance().DontDestroyOnLoad(Owner());
    if (pools) {
        pools->DespawnAll();
        pools->DestroyAll();
    }
    if (data.IsLaunching) {
        Launching(data.Scene, data.MinLoadTime, data.LaunchCondition);
    } else {
        ShowLogo();
        LoadScene(data.Scene, data.MinLoadTime, data.LaunchCondition);
    }
}

void LoadingScreen::Launching(std::string scene, float minLoadTime,
                              std::function<bool()> launchCondition) {
    StartRoutine(LaunchingRoutine(std::move(scene), minLoadTime, std::move(launchCondition)));
}

void LoadingScreen::LoadScene(std::string scene, float minLoadTime,
                              std::function<bool()> launchCondition) {
    StartRoutine(SceneRoutine(std::move(scene), minLoadTime, std::move(launchCondition)));
}

void LoadingScreen::ShowCanvas(bool on) {
    if (canvas) canvas->SetEnabled(on);
}

void LoadingScreen::SetLogoScale(float s) {
    if (logo) logo->Owner().SetLocalScale(Engine::Vector3(s, s, 1.f));
}

float LoadingScreen::LogoScale() const {
    return logo ? logo->Owner().LocalScale().x : 1.f;
}

Engine::Routine LoadingScreen::LaunchingRoutine(std::string scene, float minLoadTime,
                                                std::function<bool()> launchCondition) {
    if (loading_) co_return;
    loading_ = true;
    ShowCanvas(true);
    if (canvasGroup) canvasGroup->alpha = 1.f;
    if (launching) launching->SetActive(true);
    if (loading) loading->SetActive(false);
    Engine::AsyncOperation& op = Engine::SceneManager::Instance().LoadSceneAsync(scene);
    op.allowSceneActivation = false;
    float t = 0.f;
    if (progress) progress->SetFillAmount(0.f);
    while (t < minLoadTime || op.progress < kHeldProgress) {
        t += Engine::Time::UnscaledDeltaTime();
        float byTime = minLoadTime > 0.f ? t / minLoadTime : 1.f;
        if (progress) progress->SetFillAmount(std::min(byTime, op.progress / kHeldProgress));
        Engine::NextFrame next;
        co_await next;
    }
    if (launchCondition) {
        Engine::WaitUntil until{launchCondition};
        co_await until;
    }
    op.allowSceneActivation = true;
}

Engine::Routine LoadingScreen::SceneRoutine(std::string scene, float minLoadTime,
                                            std::function<bool()> launchCondition) {
    if (loading_) co_return;
    loading_ = true;
    timeScale = Engine::Time::TimeScale();
    Engine::Time::SetTimeScale(0.f);
    Engine::TweenManager::Instance().KillAll();
    ShowCanvas(true);
    if (launching) launching->SetActive(false);
    if (loading) loading->SetActive(true);
    Engine::TweenManager::Instance().KillTarget(static_cast<const void*>(this));
    SetLogoScale(kLogoStart);
    if (canvasGroup) canvasGroup->alpha = 0.f;

    fadedIn_ = false;
    Engine::Tweens::Float(0.f, 1.f, kFadeIn,
                          [this](float x) {
                              if (canvasGroup) canvasGroup->alpha = x;
                              SetLogoScale(kLogoFar + (1.f - kLogoFar) * x);
                          })
        .SetEase(Engine::Ease::Linear)
        .SetUpdate(Engine::TweenUpdate::Unscaled)
        .SetId(this)
        .OnComplete([this] {
            fadedIn_ = true;
            Engine::Tweens::Float(1.f, kPulseScale, kPulseHalf,
                                  [this](float s) { SetLogoScale(s); })
                .SetEase(Engine::Ease::InQuad)
                .SetLoops(-1, Engine::LoopType::Yoyo)
                .SetUpdate(Engine::TweenUpdate::Unscaled)
                .SetId(this);
        });
    {
        Engine::WaitUntil fadedIn{[this] { return fadedIn_; }};
        co_await fadedIn;
    }

    Engine::AsyncOperation& op = Engine::SceneManager::Instance().LoadSceneAsync(scene);
    op.allowSceneActivation = false;
    float t = 0.f;
    while (t < minLoadTime || op.progress < kHeldProgress) {
        t += Engine::Time::UnscaledDeltaTime();
        Engine::NextFrame next;
        co_await next;
    }
    if (launchCondition) {
        Engine::WaitUntil until{launchCondition};
        co_await until;
    }
    op.allowSceneActivation = true;
    Engine::Time::SetTimeScale(timeScale);
}

void LoadingScreen::OnLoadingFinished() {
    if (loading && loading->ActiveSelf() && canvas && canvas->Enabled()) {
        Engine::TweenManager::Instance().KillTarget(static_cast<const void*>(this));
        float s = LogoScale();
        Engine::Tweens::Float(1.f, 0.f, kFadeOut,
                              [this, s](float x) {
                                  if (canvasGroup) canvasGroup->alpha = x;
                                  SetLogoScale(kLogoFar + (s - kLogoFar) * x);
                              })
            .SetEase(Engine::Ease::Linear)
            .SetUpdate(Engine::TweenUpdate::Unscaled)
            .SetId(this)
            .OnComplete([this] {
                loading_ = false;
                ShowCanvas(false);
            });
        return;
    }
    loading_ = false;
    ShowCanvas(false);
}

}  // namespace Kestrune::Core
