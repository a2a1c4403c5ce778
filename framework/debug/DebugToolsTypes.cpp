#include "framework/debug/DebugToolsTypes.h"

#include "framework/debug/CheatTool.h"
#include "framework/debug/LunarConsoleCaller.h"
#include "framework/debug/ProgressionPanel.h"

namespace Kestrune::Debug {

// The cheat panel's type is known in every build so content loads alike; outside tester
// runs it stays inert.
void RegisterDebugToolsTypes(Engine::Content::TypeRegistry& t) {
    t.Component<CheatTool>();
    t.Component<LunarConsoleCaller>();
    t.Component<DebugCanvas>();
    t.Component<ProgressionPanel>();
}

}  // namespace Kestrune::Debug
