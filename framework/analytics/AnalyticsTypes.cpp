/*
 * Registers the analytics module's types by kind, four as assets and three as components; an
 * authored type added to the module needs its own line here.
 */
#include "framework/analytics/AnalyticsTypes.h"

#include "engine/content/TypeRegistry.h"
#include "framework/analytics/Analytics.h"
#include "framework/analytics/Providers.h"
#include "framework/analytics/ServiceSettings.h"

namespace Kestrune::Analytics {

void RegisterAnalyticsTypes(Engine::Content::TypeRegistry& t) {
    t.Asset<FirebaseAnalytics>();
    t.Asset<AdjustAnalytics>();
    t.Asset<EditorAnalytics>();
    t.Asset<ServiceSettings>();
    t.Component<Analytics>();
    t.Component<AnalyticsEventListener>();
    t.Component<AnalyticsMediator>();
}

}  // namespace Kestrune::Analytics
