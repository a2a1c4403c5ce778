/*
 * Runs a gallery of UI widgets and stacked popups that share one gold variable. PopupsGallery
 * draws its own sprites and publishes itself through gGallery, where each GallerySprite looks up
 * its picture by name, so the gallery has to awake before them. Initialize wires the buttons, and
 * Tick keeps canvas scaling, the cost button and the text about the popup stack up to date. The
 * popups open one another through the controller. RegisterPopupsSceneTypes makes the components
 * and their named methods available to authored content and must run before that content is used.
 */
#include "app/cragwatch/PopupsScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/UISystem.h"
#include "framework/events/EventResponse.h"
#include "framework/ui/UiTypes.h"

namespace Cragwatch::App {

using Kestrune::DataTypes::ShortDouble;
using Kestrune::UI::ShowAction;
namespace EUI = Engine::UI;

namespace {
PopupsGallery* gGallery = nullptr;  // the live gallery, for the sprites it drew

// Prices are wrapped in ShortDouble so that they go through the same number type as the gold
// balance.
std::string Coins(double v) {
    return Kestrune::Events::Format("{0:0.#}", ShortDouble(v));
}
}  // namespace

// --- popups ---------------------------------------------------------------------------

void GallerySettingsPopup::OpenNext(ShowAction action) {
    // Settings leads to the shop, the shop to the confirm popup and that one back to settings. The
    // action decides what happens to the popup that is showing now.
    Controller()->Show<GalleryShopPopup>(true, action);
}

void GallerySettingsPopup::Setup() {
    std::vector<Kestrune::UI::Toggle*> switches;
    Owner().GetComponentsInChildren<Kestrune::UI::Toggle>(switches, true);
    // Each switch found under the popup is put to off in Setup, whatever state it was left in.
    for (auto* t : switches) t->SetState(false, false);
}

void GalleryShopPopup::OpenNext(ShowAction action) {
    Controller()->Show<GalleryConfirmPopup>(true, action);
}

void GalleryConfirmPopup::OpenNext(ShowAction action) {
    Controller()->Show<GallerySettingsPopup>(true, action);
}

void GalleryShopPopup::BeforeShow(const std::any&) {
    Refresh();
}

void GalleryShopPopup::BeforeResume() {
    // Gold may have changed while the shop was paused, so the greyed states are worked out again
    // on the way back as well as on first show.
    Refresh();
}

void GalleryShopPopup::Refresh() {
    // Without a gold variable the balance counts as 0, so each item with a price above 0 is shown
    // as too dear.
    double balance = gold ? static_cast<double>(gold->Value()) : 0.0;
    // Stops at the shorter of the two lists, so an item without a price is left untouched. A
    // balance equal to the price is enough: with 50 gold an item at 50 can be bought and one at 51
    // cannot.
    for (size_t i = 0; i < items.size() && i < prices.size(); ++i)
        if (auto* b = items[i].Get()) b->Setup(Coins(prices[i]), balance < prices[i]);
}

void GalleryShopPopup::Buy(int index) {
    // The index comes from authored content and counts from 0, so it is checked against the price
    // list before use. The log line below counts from 1.
    if (!gold || index < 0 || static_cast<size_t>(index) >= prices.size()) return;
    double balance = static_cast<double>(gold->Value());
    if (balance < prices[index]) return;  // a greyed button takes no taps anyway
    gold->SetValue(ShortDouble(balance - prices[index]));
    Engine::Log::Info("popups: bought item " + std::to_string(index + 1));
    // One purchase can put other items out of reach, so the whole shop is refreshed and not just
    // the item bought.
    Refresh();
}

void GalleryShopPopup::Fields(Engine::FieldVisitor& f) {
    GalleryPopup::Fields(f);
    f("gold", gold);
    f("items", items);
    f("prices", prices);
}

// --- sprites --------------------------------------------------------------------------

void GallerySprite::Awake() {
    auto* img = Owner().GetComponent<EUI::Image>();
    const EUI::Sprite* s = PopupsGallery::FindSprite(sprite);
    // This also happens when the gallery has not yet awoken, because FindSprite then finds
    // nothing. The image keeps what it had and no second attempt is made.
    if (!img || !s) {
        Engine::Log::Error("no image or no sprite \"" + sprite + "\"", Owner().Name());
        return;
    }
    img->SetSprite(s);
    if (sliced) img->SetType(EUI::ImageType::Sliced);
}

void GallerySprite::Fields(Engine::FieldVisitor& f) {
    f("sprite", sprite);
    f("sliced", sliced);
}

const EUI::Sprite* PopupsGallery::FindSprite(const std::string& name) {
    if (!gGallery) return nullptr;
    // The result points into sprites_, so it holds only while the gallery lives and the vector
    // does not grow. The sprites are therefore all added before the gallery publishes itself.
    for (const EUI::Sprite& s : gGallery->sprites_)
        if (s.name == name) return &s;
    return nullptr;
}

void PopupsGallery::DrawSprites() {
    // Registers the texture, records a sprite covering all of it and then keeps the texture in
    // textures_. The move has to come last, since the lines before still read the size through t.
    // Moving the pointer does not move the texture itself.
    auto add = [&](std::unique_ptr<Engine::Texture> t, const char* name, Engine::Vector4 border) {
        EUI::TextureId id = EUI::UIRenderer::Instance().Register(*t);
        sprites_.push_back({name,
                            id,
                            {0, 0, 1, 1},
                            {static_cast<float>(t->Width()), static_cast<float>(t->Height())},
                            border});
        textures_.push_back(std::move(t));
    };
    // A white rounded panel, nine-sliced, with a soft edge so tints keep their colour.
    constexpr int P = 48;
    constexpr float R = 16.f;
    auto panel = std::make_unique<Engine::Texture>(P, P, Engine::TextureFormat::RGBA8, "panel");
    for (int y = 0; y < P; ++y)
        for (int x = 0; x < P; ++x) {
            // The pixel centre is clamped to the inner square from 16 to 32, and the distance to
            // that point gives the alpha. Pixel (24, 0) is 15.5 away and gets 1, so straight edges
            // stay solid; corner pixel (0, 0) is about 21.9 away and gets 0.
            float cx = std::clamp(x + 0.5f, R, P - R), cy = std::clamp(y + 0.5f, R, P - R);
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            panel->SetPixel(x, y, Engine::Color(1, 1, 1, std::clamp(R - d + 0.5f, 0.f, 1.f)));
        }
    panel->Apply();
    sprites_.reserve(3);
    // The border equals the corner radius, so slicing leaves the round corners unstretched and
    // only the 16 pixels between them grow.
    add(std::move(panel), "panel", {R, R, R, R});
    // A disc (the ripple, the switch thumb).
    constexpr int D = 64;
    auto dot = std::make_unique<Engine::Texture>(D, D, Engine::TextureFormat::RGBA8, "dot");
    for (int y = 0; y < D; ++y)
        for (int x = 0; x < D; ++x) {
            float d = std::hypot(x + 0.5f - D / 2.f, y + 0.5f - D / 2.f);
            // Alpha falls from 1 to 0 over the last pixel of the radius. Pixel (0, 32) lies about
            // 31.5 from the centre and gets roughly 0.5.
            dot->SetPixel(x, y, Engine::Color(1, 1, 1, std::clamp(D / 2.f - d, 0.f, 1.f)));
        }
    dot->Apply();
    add(std::move(dot), "dot", Engine::Vector4(0.f));
    // A gold coin with a darker rim.
    constexpr int C = 32;
    auto coin = std::make_unique<Engine::Texture>(C, C, Engine::TextureFormat::RGBA8, "coin");
    for (int y = 0; y < C; ++y)
        for (int x = 0; x < C; ++x) {
            // Pixel indices run from 0 to 31, so 15.5 is the middle. Gold reaches to 12 and the
            // rim to 15.5: pixel (1, 15) at about 14.5 is rim, pixel (0, 15) just past 15.5 is
            // clear. Unlike the other two sprites, the edge is hard.
            float d = std::hypot(x - 15.5f, y - 15.5f);
            coin->SetPixel(x, y,
                           d < 12.f    ? Engine::Color(1.f, 0.8f, 0.1f, 1.f)
                           : d < 15.5f ? Engine::Color(0.75f, 0.5f, 0.05f, 1.f)
                                       : Engine::Color(0, 0, 0, 0));
        }
    coin->Apply();
    add(std::move(coin), "coin", Engine::Vector4(0.f));
}

// --- the gallery ----------------------------------------------------------------------

void PopupsGallery::Awake() {
    EUI::UISystem::Install(*Engine::Application::Current());
    DrawSprites();
    // Set only after the sprites are drawn, so a lookup never meets a half-filled list.
    gGallery = this;
}

void PopupsGallery::OnDestroy() {
    // If another gallery has awoken in the meantime, the pointer is already its own and must not
    // be cleared here.
    if (gGallery == this) gGallery = nullptr;
}

void PopupsGallery::Initialize() {
    Kestrune::Core::BaseMono::Initialize();
    // Each reference is tested before it is wired, so a scene may leave out any of these widgets.
    // The listeners capture this, so they depend on the gallery still being alive when they fire.
    if (auto* t = switchOn.Get()) t->SetState(true, false);
    if (auto* t = switchOff.Get()) t->SetState(false, false);
    if (auto* b = tapButton.Get())
        b->m_OnClick.AddListener([this] {
            // The count goes up before it is shown, so the first tap reads "taps: 1". Without a
            // label nothing is counted.
            if (auto* l = tapLabel.Get()) l->SetText("taps: " + std::to_string(++taps_));
        });
    if (auto* b = openButton.Get())
        b->m_OnClick.AddListener([this] {
            if (auto* c = controller.Get()) c->Show<GallerySettingsPopup>(true);
        });
    if (auto* b = holdButton.Get())
        b->m_OnClick.AddListener([this] {
            if (gold) gold->SetValue(ShortDouble(static_cast<double>(gold->Value()) + 1.0));
        });
    if (auto* b = costButton.Get())
        if (auto* r = b->button.Get())
            r->m_OnClick.AddListener([this] {
                // The balance is tested at the click itself, because the look of the button is
                // refreshed only in Tick and gold can change in between.
                if (!gold || static_cast<double>(gold->Value()) < price) return;
                gold->SetValue(ShortDouble(static_cast<double>(gold->Value()) - price));
            });
    if (auto* b = flyButton.Get())
        b->m_OnClick.AddListener([this, b] {
            if (!flyCoinEvent) return;
            EUI::RectTransform& rt = EUI::RectOf(b->Owner());
            Engine::Rect r = rt.GetRect();
            // The centre of the button is taken in its local space, then to world space, then to a
            // screen point. A rectangle with x = -50 and width 100 gives a local x of 0. With no
            // canvas above the button a null camera is passed.
            Engine::Vector3 world = rt.LocalToWorld({r.x + r.width / 2, r.y + r.height / 2});
            auto* canvas = b->Owner().GetComponentInParent<EUI::Canvas>();
            Engine::Vector2 screen = EUI::RectTransformUtility::WorldToScreenPoint(
                canvas ? canvas->EventCamera() : nullptr, world);
            // The event carries the start point and a callback. The 100 gold is added in the
            // callback and not at the click, so the receiver decides when it is paid out.
            flyCoinEvent->Raise(
                {screen, [this] {
                     if (gold)
                         gold->SetValue(ShortDouble(static_cast<double>(gold->Value()) + 100.0));
                 }});
        });
    if (auto* t = secretButton.Get())
        t->onTap.AddListener([this] {
            if (auto* s = secret.Get()) s->SetActive(!s->ActiveSelf());
        });
    if (auto* b = foldButton.Get())
        b->m_OnClick.AddListener([this] {
            auto* g = list.Get();
            // Folds and unfolds the second item of the list, so at least two are needed.
            if (!g || g->Items().size() < 2) return;
            auto* item = g->Items()[1];
            if (item->Shown())
                g->Hide(*item, true);
            else
                g->Show(*item, true);
        });
    // Both are also run by Tick; calling them here gives the right scale and price before the
    // first tick.
    FitScalers();
    RefreshCost();
}

void PopupsGallery::RefreshCost() {
    if (auto* b = costButton.Get()) {
        // A missing gold variable counts as too little gold.
        bool short_ = !gold || static_cast<double>(gold->Value()) < price;
        if (b->Enabled() != short_ || !b->cost || b->cost->Text().empty())
            b->Setup(Coins(price), short_);
    }
}

void PopupsGallery::FitScalers() {
    Engine::Vector2 screen = EUI::Screen::Size();
    // An empty screen size would divide by zero in the ratio below, so nothing is changed until
    // there is a real one.
    if (!fitWholeReference || screen.x <= 0.f || screen.y <= 0.f) return;
    // All roots of the scene are walked, not just the gallery's own, and this is repeated each
    // tick, so scalers that appear later and changes of window size are picked up.
    for (const auto& root : Owner().GetScene()->Roots())
        for (auto* s : root->GetComponentsInChildren<EUI::CanvasScaler>(true)) {
            Engine::Vector2 ref = s->referenceResolution;
            // A screen narrower than the reference follows the width (0), any other the height
            // (1), so the reference area fits in both directions. With a reference of 1080 by 1920
            // (ratio 0.56), a 1280 by 720 screen (1.78) gets 1.
            s->matchWidthOrHeight = screen.x / screen.y < ref.x / ref.y ? 0.f : 1.f;
        }
}

void PopupsGallery::Tick() {
    FitScalers();
    RefreshCost();
    auto* c = controller.Get();
    auto* label = stackLabel.Get();
    if (!c || !label) return;
    // The text is rebuilt only when the stack or a paused state changed.
    size_t key = c->Stack().size();
    // Folds the stack into one number: its size first, then each popup's address doubled, which
    // leaves the lowest bit free for the paused state. A popup counts as paused when it is not the
    // current one and its canvas group has alpha 0.
    for (Kestrune::UI::BasePopup* p : c->Stack())
        key = key * 31 + reinterpret_cast<uintptr_t>(p) * 2 +
              (p != c->Current() && p->GetCanvasGroup()->alpha == 0.f);
    // The test for empty text lets the first tick through even if its key equals the starting
    // value, as an empty stack needs to show "(empty)".
    if (key == stackKey_ && !shownStack_.empty()) return;
    stackKey_ = key;
    std::string s;
    for (Kestrune::UI::BasePopup* p : c->Stack()) {
        if (!s.empty()) s += "  >  ";
        // Names are joined in stack order, giving for two popups "stack: First (paused)  >
        // Second".
        s += p->Owner().Name();
        if (p != c->Current() && p->GetCanvasGroup()->alpha == 0.f) s += " (paused)";
    }
    shownStack_ = "stack: " + (s.empty() ? std::string("(empty)") : s);
    label->SetText(shownStack_);
}

// Lists what a scene can author, after the base class's own fields. Run-time state such as the tap
// count, the stack key and the drawn sprites is left out on purpose of being rebuilt in each run.
void PopupsGallery::Fields(Engine::FieldVisitor& f) {
    Kestrune::Core::BaseMono::Fields(f);
    f("controller", controller);
    f("gold", gold);
    f("flyCoinEvent", flyCoinEvent);
    f("tapButton", tapButton);
    f("tapLabel", tapLabel);
    f("openButton", openButton);
    f("flyButton", flyButton);
    f("holdButton", holdButton);
    f("costButton", costButton);
    f("price", price);
    f("secretButton", secretButton);
    f("secret", secret);
    f("switchOn", switchOn);
    f("switchOff", switchOff);
    f("list", list);
    f("foldButton", foldButton);
    f("stackLabel", stackLabel);
    f("fitWholeReference", fitWholeReference);
}

void RegisterPopupsSceneTypes(Engine::Content::TypeRegistry& t) {
    using Kestrune::Events::ResponseArg;
    using Kestrune::Events::ResponseMethods;
    t.Component<GallerySettingsPopup>();
    t.Component<GalleryShopPopup>();
    t.Component<GalleryConfirmPopup>();
    t.Component<GallerySprite>();
    t.Component<PopupsGallery>();
    // The three popups share the GalleryPopup base, so one loop registers the same methods for
    // each, and the virtual-style OpenNext call lands in the popup's own version. The casts are
    // unchecked and rely on the name matching the object's type; a new name here must belong to a
    // GalleryPopup.
    for (const char* type : {"GallerySettingsPopup", "GalleryShopPopup", "GalleryConfirmPopup"}) {
        Kestrune::UI::RegisterPopupMethods(type);
        ResponseMethods::Register(type, "OpenNextOver", [](Engine::Object& o, const ResponseArg&) {
            // The three methods differ only in what happens to the popup underneath: it stays as
            // it is, is paused or is dismissed.
            static_cast<GalleryPopup&>(o).OpenNext(ShowAction::DoNothing);
        });
        ResponseMethods::Register(
            type, "OpenNextPausing", [](Engine::Object& o, const ResponseArg&) {
                static_cast<GalleryPopup&>(o).OpenNext(ShowAction::PauseCurrent);
            });
        ResponseMethods::Register(
            type, "OpenNextReplacing", [](Engine::Object& o, const ResponseArg&) {
                static_cast<GalleryPopup&>(o).OpenNext(ShowAction::DismissCurrent);
            });
    }
    ResponseMethods::Register("GalleryShopPopup", "Buy",
                              [](Engine::Object& o, const ResponseArg& a) {
                                  // The argument must hold an int32_t; std::get throws
                                  // std::bad_variant_access for any other kind.
                                  static_cast<GalleryShopPopup&>(o).Buy(std::get<int32_t>(a));
                              });
}

}  // namespace Cragwatch::App
