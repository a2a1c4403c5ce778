#include "framework/registration/FrameworkTypes.h"

#include "framework/collections/CollectionTypes.h"
#include "framework/core/CoreTypes.h"
#include "framework/debug/DebugToolsTypes.h"
#include "framework/events/EventTypes.h"
#include "framework/progression/ProgressionTypes.h"
#include "framework/variables/VariableTypes.h"

namespace Kestrune::Content {

// One line per module.
void RegisterFrameworkTypes(Engine::Content::TypeRegistry& t) {
    Core::RegisterCoreTypes(t);
    Events::RegisterEventTypes(t);
    Variables::RegisterVariableTypes(t);
    Collections::RegisterCollectionTypes(t);
    Progression::RegisterProgressionTypes(t);
    Debug::RegisterDebugToolsTypes(t);
}

}  // namespace Kestrune::Content
