/*
 * Fills a single registry by calling each module's registration function in turn. The modules
 * share nothing here except that registry, which the caller owns.
 */
#include "framework/registration/FrameworkTypes.h"

#include "framework/ads/AdsTypes.h"
#include "framework/analytics/AnalyticsTypes.h"
#include "framework/collections/CollectionTypes.h"
#include "framework/core/CoreTypes.h"
#include "framework/debug/DebugToolsTypes.h"
#include "framework/events/EventTypes.h"
#include "framework/input/InputTypes.h"
#include "framework/progression/ProgressionTypes.h"
#include "framework/registration/FrameworkChecks.h"
#include "framework/remoteconfig/RemoteConfigTypes.h"
#include "framework/sceneflow/SceneFlowTypes.h"
#include "framework/ui/UiTypes.h"
#include "framework/variables/VariableTypes.h"

namespace Kestrune::Content {

// One line per module.
void RegisterFrameworkTypes(Engine::Content::TypeRegistry& t) {
    Core::RegisterCoreTypes(t);
    Events::RegisterEventTypes(t);
    Variables::RegisterVariableTypes(t);
    Collections::RegisterCollectionTypes(t);
    Input::RegisterInputTypes(t);
    UI::RegisterUiTypes(t);
    Analytics::RegisterAnalyticsTypes(t);
    RemoteConfig::RegisterRemoteConfigTypes(t);
    Ads::RegisterAdsTypes(t);
    // Adds checks rather than types; they apply to Pools::Pools and Core::BaseLauncher and are
    // attached after the core registration above.
    AddFrameworkChecks(t);
    Progression::RegisterProgressionTypes(t);
    Debug::RegisterDebugToolsTypes(t);
    // This function belongs to the Core namespace although its header sits in the sceneflow
    // folder.
    Core::RegisterSceneFlowTypes(t);
}

}  // namespace Kestrune::Content
