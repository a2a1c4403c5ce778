/*
 * Registers the joystick as a component and the input record's variable as an asset.
 */
#include "framework/input/InputTypes.h"

#include "framework/input/InputHandlerData.h"
#include "framework/input/Joystick.h"

namespace Kestrune::Input {

void RegisterInputTypes(Engine::Content::TypeRegistry& t) {
    t.Component<Joystick>();
    t.Asset<InputHandlerDataVariable>();
}

}  // namespace Kestrune::Input
