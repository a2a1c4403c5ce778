/*
 * Makes the module's types and two Runner methods known by name, so that content can use them. The
 * methods go into the shared response table under "Runner".
 */
#include "game/runners/RunnersTypes.h"

#include <string>
#include <variant>

#include "framework/events/EventResponse.h"
#include "game/runners/PlayerAutopilot.h"
#include "game/runners/Ragdoll.h"
#include "game/runners/Runner.h"
#include "game/runners/RunnerUI.h"

namespace Cragwatch {

void RegisterRunnersTypes(Engine::Content::TypeRegistry& t) {
    using Kestrune::Events::ResponseArg;
    using Kestrune::Events::ResponseMethods;

    t.Asset<RunnerVariable>();
    t.Component<Runner>();
    t.Component<Ragdoll>();
    t.Component<RunnerUI>();
    t.Component<PlayerAutopilot>();

    // The HUD's box button and the player's name change are wired in content.
    ResponseMethods::Register("Runner", "OnBoxClicked", [](Engine::Object& o, const ResponseArg&) {
        // The cast is unchecked, so this handler relies on being called with a Runner, the type
        // name it is registered under.
        static_cast<Runner&>(o).OnBoxClicked();
    });
    ResponseMethods::Register("Runner", "OnNameChanged",
                              [](Engine::Object& o, const ResponseArg& a) {
                                  // An argument that does not hold a string is ignored and the
                                  // name stays as it was.
                                  if (const auto* v = std::get_if<std::string>(&a))
                                      static_cast<Runner&>(o).OnNameChanged(*v);
                              });
}

}  // namespace Cragwatch
