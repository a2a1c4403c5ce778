/*
 * Registers the module's asset and component types, then ties pairs of type name and operation
 * name to member functions, so that an authored response can call them on an object. Operations
 * without an argument share one template, and the single one that takes a flag has its own lambda.
 */
#include "framework/ads/AdsTypes.h"

#include "engine/content/TypeRegistry.h"
#include "framework/ads/Ads.h"
#include "framework/ads/BannerSafeArea.h"
#include "framework/ads/MaxMediation.h"
#include "framework/ads/MockAdScreens.h"
#include "framework/ads/SimulatedMediation.h"
#include "framework/events/EventResponse.h"

namespace Kestrune::Ads {

namespace {
// The member is a template argument, so the lambda captures nothing. The cast is unchecked: the
// type name registered must belong to T or a class derived from it.
template <class T, void (T::*Op)()>
void Bind(const char* type, const char* op) {
    Events::ResponseMethods::Register(type, op, [](Engine::Object& o, const Events::ResponseArg&) {
        (static_cast<T&>(o).*Op)();
    });
}
}  // namespace

void RegisterAdsTypes(Engine::Content::TypeRegistry& t) {
    t.Asset<MaxMediation>();
    t.Asset<EditorMediation>();
    t.Asset<DummyMediation>();
    t.Component<Ads>();
    t.Component<EditorAds>();
    t.Component<RandomImage>();
    t.Component<BannerMockUI>();
    t.Component<BannerSafeArea>();
    t.Component<InterstitialMockUI>();
    t.Component<RewardMockUI>();

    Bind<Ads, &Ads::ShowInterstitial>("Ads", "ShowInterstitial");
    Bind<Ads, &Ads::OnLevelEnded>("Ads", "OnLevelEnded");
    Bind<Ads, &Ads::ShowAppOpen>("Ads", "ShowAppOpen");
    Bind<Ads, &Ads::ShowBanner>("Ads", "ShowBanner");
    Bind<Ads, &Ads::HideBanner>("Ads", "HideBanner");
    Events::ResponseMethods::Register(
        "Ads", "ResetInterstitialInterval", [](Engine::Object& o, const Events::ResponseArg& a) {
            const bool* flag = std::get_if<bool>(&a);
            // A response that carries no bool gives a null pointer and counts as false, so only an
            // explicit true also resets the level count.
            static_cast<Ads&>(o).ResetInterstitialInterval(flag && *flag);
        });
    // OnShow is taken from MockAdScreen, so T is that base for all three screens, while the name
    // string stays that of the concrete one.
    Bind<MockAdScreen, &MockAdScreen::OnShow>("BannerMockUI", "OnShow");
    Bind<BannerMockUI, &BannerMockUI::OnHide>("BannerMockUI", "OnHide");
    Bind<MockAdScreen, &MockAdScreen::OnShow>("InterstitialMockUI", "OnShow");
    Bind<InterstitialMockUI, &InterstitialMockUI::OnClose>("InterstitialMockUI", "OnClose");
    Bind<MockAdScreen, &MockAdScreen::OnShow>("RewardMockUI", "OnShow");
    Bind<RewardMockUI, &RewardMockUI::OnComplete>("RewardMockUI", "OnComplete");
    Bind<RewardMockUI, &RewardMockUI::OnCancel>("RewardMockUI", "OnCancel");
    Bind<EditorAds, &EditorAds::OnCloseReward>("EditorAds", "OnCloseReward");
    Bind<EditorAds, &EditorAds::OnCompleteReward>("EditorAds", "OnCompleteReward");
    Bind<EditorAds, &EditorAds::OnCloseInterstitial>("EditorAds", "OnCloseInterstitial");
}

}  // namespace Kestrune::Ads
