// The popups and widgets as authored types, and the operations authored responses may call
// on them ("RippleButton.OnClick"-style names: "SettingButton.Toggle", "Toggle.SetState",
// "BasePopup.Close", ...). A popup subclass registers its own name with RegisterPopupMethods.
#pragma once

#include <string>

#include "engine/content/TypeRegistry.h"

namespace Kestrune::UI {

void RegisterUiTypes(Engine::Content::TypeRegistry& types);
// "<type>.Close" and the three "<type>.TestShow..." operations for a popup class.
void RegisterPopupMethods(const std::string& type);

}  // namespace Kestrune::UI
