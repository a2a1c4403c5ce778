/*
 * Lists the service settings for the field visitor, base class fields first, under the names that
 * authored content uses.
 */
#include "framework/analytics/ServiceSettings.h"

#include "engine/core/Fields.h"

namespace Kestrune::Analytics {

void ServiceSettings::Fields(Engine::FieldVisitor& f) {
    BaseSO::Fields(f);
    f("collectorUrl", collectorUrl);
    f("remoteConfigUrl", remoteConfigUrl);
    f("appToken", appToken);
    f("uploadBatchSize", uploadBatchSize);
    f("maxRetryDelay", maxRetryDelay);
}

}  // namespace Kestrune::Analytics
