/*
 * Makes the home module's components known to the content type registry and then registers popup
 * methods, by name, for the five concrete popups.
 */
#include "game/home/HomeTypes.h"

#include "framework/ui/UiTypes.h"
#include "game/home/CoinCountUp.h"
#include "game/home/HomeScreens.h"
#include "game/home/ScreenFit.h"
#include "game/home/Shop.h"

namespace Cragwatch::UI {

void RegisterHomeTypes(Engine::Content::TypeRegistry& t) {
    t.Component<HomePopupController>();
    t.Component<HomePopup>();
    t.Component<LoginPopup>();
    t.Component<ChangeNamePopup>();
    t.Component<SelectStartingSkinPopup>();
    t.Component<ShopPopup>();
    t.Component<SkinItem>();
    t.Component<Chapter>();
    t.Component<ChapterLoadingScreen>();
    t.Component<HomeCoinCountUp>();
    t.Component<FitGrid>();
    t.Component<PortraitLayout>();
    // A new popup needs an entry here as well as its Component line. NamePopup is in neither list
    // because it is abstract; its two subclasses stand for it.
    for (const char* popup :
         {"HomePopup", "LoginPopup", "ChangeNamePopup", "SelectStartingSkinPopup", "ShopPopup"})
        Kestrune::UI::RegisterPopupMethods(popup);
}

}  // namespace Cragwatch::UI
