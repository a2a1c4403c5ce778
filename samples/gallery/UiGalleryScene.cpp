/*
 * Builds a demo scene by code that shows the UI widgets side by side: labels, buttons, toggle,
 * fills, input field, scroll list, grid, joystick and a world-space sign. Registration stores a
 * builder function; when it runs, it makes the textures first, then the widgets through a small
 * helper, and last a driver component that gets pointers to the widgets it animates. The joystick
 * and the driver share one data variable held by the assets component, which is how the stick
 * moves the marker. Both also use the ticker given at registration.
 */
#include "samples/gallery/UiGalleryScene.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Procedural.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/UISystem.h"
#include "framework/core/BaseMono.h"
#include "framework/input/Joystick.h"

namespace Cragwatch::Samples {

namespace {
using namespace Engine;
using namespace Engine::UI;
namespace UI = Engine::UI;
namespace T = Engine::Text;

// Textures and sprites live as long as the scene.
class GalleryAssets : public Component {
public:
    // Widgets are handed the addresses of these sprites, so Build fills them before any widget is
    // made.
    Sprite coin, panel, dot, check;
    SpriteSheet sheet;
    TextureId checker = 0;
    UIMaterial grey{"grey", UIShader::Grayscale};
    // The joystick and the driver are both given this variable's address; it is their only link.
    Kestrune::Input::InputHandlerDataVariable joystickData;

    void Build() {
        // Registers a texture and keeps it alive. Moving the pointer into the list does not move
        // the texture itself, so the registered reference stays valid.
        auto reg = [&](std::unique_ptr<Texture> t) {
            TextureId id = UIRenderer::Instance().Register(*t);
            textures_.push_back(std::move(t));
            return id;
        };
        // A gold coin with a darker rim.
        auto coinTex = std::make_unique<Texture>(32, 32, TextureFormat::RGBA8, "coin");
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // 15.5 is the middle of pixels 0 to 31. Pixel (16, 16) is about 0.7 away and gold,
                // (2, 15) about 13.5 away and rim, and the corner (0, 0) about 21.9 away and
                // transparent.
                float d = std::hypot(x - 15.5f, y - 15.5f);
                Color c = d < 12.f    ? Color(1.f, 0.8f, 0.1f, 1.f)
                          : d < 15.5f ? Color(0.75f, 0.5f, 0.05f, 1.f)
                                      : Color(0, 0, 0, 0);
                coinTex->SetPixel(x, y, c);
            }
        coinTex->Apply();
        coin = {"coin", reg(std::move(coinTex)), {0, 0, 1, 1}, {32, 32}, Vector4(0.f)};
        // The sheet takes a copy, so coin must be complete by now. As the first entry it is what
        // "<sprite=0>" shows in the rich text line.
        sheet.sprites = {coin};
        // A panel with a 6-pixel dark frame for nine-slicing.
        auto panelTex = std::make_unique<Texture>(24, 24, TextureFormat::RGBA8, "panel");
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                // Pixels 0 to 5 and 18 to 23 form the frame, leaving 12 white ones between. The
                // border of 6 given to the sprite below has to match this width, or slicing would
                // stretch part of the frame.
                bool frame = x < 6 || y < 6 || x >= 18 || y >= 18;
                panelTex->SetPixel(x, y, frame ? Color(0.15f, 0.2f, 0.3f, 1) : Color(1, 1, 1, 1));
            }
        panelTex->Apply();
        panel = {"panel", reg(std::move(panelTex)), {0, 0, 1, 1}, {24, 24}, {6, 6, 6, 6}};
        dot = {"dot", reg(Procedural::SoftDot(64)), {0, 0, 1, 1}, {64, 64}, Vector4(0.f)};
        checker =
            reg(Procedural::Checker(64, 8, Color(0.9f, 0.9f, 0.9f, 1), Color(0.3f, 0.5f, 0.8f, 1)));
    }
    std::string TypeName() const override { return "GalleryAssets"; }

private:
    // Owns the textures behind the registered ids.
    std::vector<std::unique_ptr<Texture>> textures_;
};

// Animates the fills and the fading group, counts clicks, moves the marker.
class GalleryDriver : public Kestrune::Core::BaseMono {
public:
    // Build sets these pointers after creating the widgets; Tick skips an animation whose pointers
    // are null.
    UI::Image* bar = nullptr;
    UI::Image* radial = nullptr;
    CanvasGroup* fading = nullptr;
    Label* clicks = nullptr;
    Label* echo = nullptr;
    RectTransform* marker = nullptr;
    RectTransform* field = nullptr;
    Kestrune::Input::InputHandlerDataVariable* data = nullptr;
    int count = 0;

    void Tick() override {
        float t = Time::Realtime();
        // Shifts the sine from -1..1 into the 0..1 range of a fill.
        if (bar) bar->SetFillAmount(0.5f + 0.5f * std::sin(t));
        // Fills in four seconds, then starts again from empty: 3 seconds gives 0.75 and 5 seconds
        // gives 0.25.
        if (radial) radial->SetFillAmount(std::fmod(t * 0.25f, 1.f));
        // Swings between 0.1 and 1, so the group never vanishes completely.
        if (fading) fading->alpha = 0.55f + 0.45f * std::cos(t * 1.5f);
        // The variable itself may still hold null, so its value is checked as well as the pointer
        // to it.
        if (marker && field && data && data->Value()) {
            // A direction of length 1 moves the marker 240 canvas units per second, whatever the
            // frame rate.
            Vector2 p =
                marker->AnchoredPosition() + data->Value()->Direction * 240.f * Time::DeltaTime();
            // The marker is anchored at the arena's centre, so its range is symmetric. For a 420
            // by 200 arena and a 30 by 30 marker the limits are 195 and 85, which keeps the whole
            // marker inside.
            Vector2 half = field->Size() * 0.5f - marker->Size() * 0.5f;
            marker->SetAnchoredPosition(glm::clamp(p, -half, half));
        }
    }
    std::string TypeName() const override { return "GalleryDriver"; }
};

// Shorthand for creating widgets. The methods return references so that Build can go on to set
// types, materials and listeners.
struct Builder {
    Scene& scene;
    GalleryAssets& assets;

    // Placed from its anchor: a corner-anchored element is measured from that corner.
    SceneObject& Rect(SceneObject& parent, const char* name, Vector2 anchor, Vector2 pos,
                      Vector2 size) {
        SceneObject& o = parent.CreateChild(name);
        RectTransform& rt = RectOf(o);
        // With both anchors on one point the size delta is the element's actual size and does not
        // follow the parent's.
        rt.SetAnchors(anchor, anchor);
        // The pivot sits on the same corner, so a top-left element at {30, -30} has its own
        // top-left corner 30 in and 30 down.
        rt.SetPivot(anchor);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(pos);
        return o;
    }
    UI::Image& Img(SceneObject& o, Color c, const Sprite* s = nullptr) {
        auto& img = o.AddComponent<UI::Image>();
        img.SetColor(c);
        img.SetSprite(s);
        return img;
    }
    Label& Text(SceneObject& parent, const char* name, const std::string& text, Vector2 anchor,
                Vector2 pos, Vector2 size, float fontSize = 26.f, Color c = Color::White(),
                T::HorizontalAlign h = T::HorizontalAlign::Left) {
        SceneObject& o = Rect(parent, name, anchor, pos, size);
        auto& l = o.AddComponent<Label>();
        l.SetText(text);
        l.SetFontSize(fontSize);
        l.SetColor(c);
        l.SetAlignment(h, T::VerticalAlign::Middle);
        // Labels let presses through, so a caption does not block the button under it.
        l.SetRaycastTarget(false);
        // Each label gets the sheet, so a sprite tag works in any text.
        l.SetSpriteSheet(&assets.sheet);
        return l;
    }
    Button& MakeButton(SceneObject& parent, const char* name, const std::string& caption,
                       Vector2 anchor, Vector2 pos, Vector2 size, Color c) {
        SceneObject& o = Rect(parent, name, anchor, pos, size);
        auto& img = Img(o, c, &assets.panel);
        img.SetType(ImageType::Sliced);
        auto& b = o.AddComponent<Button>();
        b.targetGraphic = &img;
        // The caption's box is as large as the button, so centring it in the box centres it on the
        // button.
        Text(o, "Caption", caption, {0.5f, 0.5f}, {0, 0}, size, 24.f, Color::Black(),
             T::HorizontalAlign::Center);
        return b;
    }
};

void Build(Scene& scene, Kestrune::Core::Ticker& ticker) {
    // Comes before any canvas is created, and dereferences the current application, so one must
    // exist.
    UISystem::Install(*Application::Current());
    auto& root = scene.CreateObject("Gallery");
    auto& assets = root.AddComponent<GalleryAssets>();
    // Has to run before the helper hands out sprites and texture ids.
    assets.Build();
    Builder b{scene, assets};

    auto& camObj = scene.CreateObject("Camera");
    auto& cam = camObj.AddComponent<Camera>();
    cam.backgroundColor = Color(0.12f, 0.14f, 0.2f, 1.f);

    auto& canvasObj = scene.CreateObject("Canvas");
    auto& canvas = canvasObj.AddComponent<Canvas>();
    (void)canvas;
    auto& scaler = canvasObj.AddComponent<CanvasScaler>();
    // Positions and sizes below are in units of a 1280 by 720 layout; the 0.5 weighs width and
    // height equally when the screen has another shape.
    scaler.referenceResolution = {1280, 720};
    scaler.matchWidthOrHeight = 0.5f;
    SceneObject& safe = canvasObj.CreateChild("SafeArea");
    // Fills the canvas to begin with; the screen widgets are all placed under this object, so
    // fitting it moves them together.
    RectOf(safe).Stretch();
    safe.AddComponent<SafeAreaFitter>();

    // Anchors count from the bottom left, so y = 1 is the top and widgets hung from the top use
    // negative y offsets.
    const Vector2 TL{0, 1}, TR{1, 1}, BL{0, 0}, BR{1, 0}, C{0.5f, 0.5f};
    b.Text(safe, "Title", "<b>UI gallery</b>", TL, {30, -30}, {500, 40}, 32.f);
    // The game's strings, verbatim.
    b.Text(safe, "Joined", "<color=#FE3C3C>Bob</color> 加入!", TL, {30, -80}, {500, 36});
    b.Text(safe, "Eliminated", "<color=#FE3C3C>Ann</color> 被淘汰 ", TL, {30, -120}, {500, 36});
    b.Text(safe, "Objective", "目标 (x3)   ", TL, {30, -160}, {500, 36});
    b.Text(safe, "Rich",
           "<color=#FF0000>3</color>/8   1250<sprite=0>   Mia (<color=#58EAFF>x2</color>)"
           "   <size=34>big</size> <color=yellow>yellow</color>",
           TL, {30, -200}, {700, 40});
    // Buttons: a working one, and one greyed out and not clickable.
    Button& tap = b.MakeButton(safe, "TapButton", "Tap me", TL, {30, -260}, {200, 56},
                               Color(0.55f, 0.85f, 0.55f, 1));
    Label& clicks = b.Text(safe, "Clicks", "clicks: 0", TL, {250, -260}, {200, 56});
    Button& off = b.MakeButton(safe, "Disabled", "Disabled", TL, {30, -330}, {200, 56},
                               Color(0.9f, 0.6f, 0.3f, 1));
    // Turning off interaction stops the clicks; the grey look comes from the material set next.
    off.SetInteractable(false);
    if (auto* img = off.Owner().GetComponent<UI::Image>()) img->SetMaterial(&assets.grey);
    // Toggle.
    SceneObject& tog = b.Rect(safe, "Toggle", TL, {250, -330}, {56, 56});
    auto& togImg = b.Img(tog, Color::White(), &assets.panel);
    togImg.SetType(ImageType::Sliced);
    auto& toggle = tog.AddComponent<Toggle>();
    SceneObject& check = b.Rect(tog, "Check", C, {0, 0}, {30, 30});
    auto& checkImg = b.Img(check, Color(0.2f, 0.7f, 0.3f, 1));
    // The press should land on the box, which belongs to the toggle, and not on the mark.
    checkImg.SetRaycastTarget(false);
    toggle.graphic = &checkImg;
    // The listener is added afterwards and does not see this first value, so the text beside it is
    // created as "on" to match.
    toggle.SetIsOn(true, false);
    Label& togText = b.Text(safe, "ToggleText", "on", TL, {320, -330}, {120, 56});
    // Holds a reference to the label, so the label must live as long as the toggle can fire.
    toggle.onValueChanged.Add([&togText](bool on) { togText.SetText(on ? "on" : "off"); });
    // Fills: a horizontal bar and a radial clock.
    SceneObject& barBg = b.Rect(safe, "BarBack", TL, {30, -410}, {300, 24});
    b.Img(barBg, Color(0.25f, 0.25f, 0.3f, 1));
    // The same size as its backing, so the backing shows wherever the fill has not reached.
    SceneObject& barObj = b.Rect(barBg, "Bar", C, {0, 0}, {300, 24});
    auto& bar = b.Img(barObj, Color(0.95f, 0.3f, 0.3f, 1));
    bar.SetType(ImageType::Filled);
    SceneObject& radialObj = b.Rect(safe, "Radial", TL, {350, -400}, {60, 60});
    auto& radial = b.Img(radialObj, Color(0.3f, 0.8f, 1.f, 1), &assets.dot);
    radial.SetType(ImageType::Filled);
    radial.SetFillMethod(FillMethod::Radial360);
    // Raw image and a fading group.
    SceneObject& raw = b.Rect(safe, "RawImage", TL, {30, -480}, {120, 120});
    raw.AddComponent<RawImage>().SetTexture(assets.checker, {64, 64});
    SceneObject& fadeObj = b.Rect(safe, "FadingGroup", TL, {170, -480}, {240, 120});
    // The group sits on the parent, so one alpha fades both the panel and the text inside it.
    auto& fading = fadeObj.AddComponent<CanvasGroup>();
    auto& fadePanel = b.Img(fadeObj, Color(0.95f, 0.9f, 0.6f, 1), &assets.panel);
    fadePanel.SetType(ImageType::Sliced);
    b.Text(fadeObj, "FadeText", "canvas group", C, {0, 0}, {220, 40}, 24.f, Color::Black(),
           T::HorizontalAlign::Center);
    // Input field with a placeholder.
    SceneObject& fieldObj = b.Rect(safe, "NameField", TL, {30, -620}, {380, 50});
    auto& fieldImg = b.Img(fieldObj, Color::White(), &assets.panel);
    fieldImg.SetType(ImageType::Sliced);
    Label& fieldText = b.Text(fieldObj, "Text", "", C, {0, 0}, {350, 44}, 24.f, Color::Black());
    // Shares the text's place and size, so the hint stands exactly where typing will appear.
    Label& placeholder = b.Text(fieldObj, "Placeholder", "player1234", C, {0, 0}, {350, 44}, 24.f,
                                Color(0.5f, 0.5f, 0.5f, 1));
    auto& field = fieldObj.AddComponent<InputField>();
    field.textComponent = &fieldText;
    field.placeholder = &placeholder;
    field.characterLimit = 16;
    Label& echo = b.Text(safe, "Echo", "", TL, {430, -620}, {300, 50});
    // Runs on every change of the text, not only when editing ends.
    field.onValueChanged.Add([&echo](const std::string& s) { echo.SetText("名字: " + s); });

    // A scroll list of rows laid out by a vertical group that fits its content.
    SceneObject& view = b.Rect(safe, "ScrollView", TR, {-30, -30}, {260, 300});
    b.Img(view, Color(0.2f, 0.22f, 0.3f, 1));
    view.AddComponent<RectMask2D>();
    auto& scroll = view.AddComponent<ScrollView>();
    scroll.horizontal = false;
    // Anchored and pivoted at the top centre, so the list grows downwards from the view's top
    // edge. The height of 10 is only a start; the fitter sets the real one.
    SceneObject& content = b.Rect(view, "Content", {0.5f, 1.f}, {0, 0}, {260, 10});
    auto& vlg = content.AddComponent<VerticalLayoutGroup>();
    vlg.spacing = 6;
    vlg.padding = {8, 8, 8, 8};
    // The rows keep their own height of 40. Twenty rows, 19 gaps of 6 and 16 of padding make 930,
    // well over the 300 high view, so there is something to scroll.
    vlg.childControlHeight = false;
    auto& fit = content.AddComponent<ContentSizeFitter>();
    fit.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll.content = &RectOf(content);
    for (int i = 0; i < 20; ++i) {
        // 244 is the content's 260 less the padding of 8 on each side.
        SceneObject& row = b.Rect(content, "Row", {0, 1}, {0, 0}, {244, 40});
        b.Img(row, i % 2 ? Color(0.3f, 0.33f, 0.45f, 1) : Color(0.36f, 0.4f, 0.55f, 1));
        // The number counts from 1 and the name from 0: the first row reads "1.  bot0   x20" and
        // the last "20.  bot19   x1".
        b.Text(
            row, "Name",
            std::to_string(i + 1) + ".  bot" + std::to_string(i) + "   x" + std::to_string(20 - i),
            C, {0, 0}, {230, 36}, 22.f);
    }
    // A grid of cells.
    SceneObject& grid = b.Rect(safe, "Grid", TR, {-30, -350}, {260, 130});
    auto& glg = grid.AddComponent<GridLayoutGroup>();
    // Four cells and three gaps take 256 of the 260 width, and two rows take 124 of the 130
    // height, so the eight cells just fit.
    glg.cellSize = {58, 58};
    glg.spacing = {8, 8};
    for (int i = 0; i < 8; ++i) {
        // The size given here does not matter, as the grid applies its own cell size.
        SceneObject& cell = b.Rect(grid, "Cell", C, {0, 0}, {10, 10});
        // Dividing by 7, the last index, makes the first cell pure orange and the last pure blue.
        b.Img(cell, LerpColor(Color(1, 0.5f, 0.2f, 1), Color(0.3f, 0.4f, 1, 1), i / 7.f),
              &assets.dot);
    }
    // The joystick and the field it steers a marker over.
    SceneObject& arena = b.Rect(safe, "Arena", BR, {-30, 30}, {420, 200});
    b.Img(arena, Color(0.16f, 0.3f, 0.2f, 1), &assets.panel).SetType(ImageType::Sliced);
    SceneObject& markerObj = b.Rect(arena, "Marker", C, {0, 0}, {30, 30});
    b.Img(markerObj, Color(1, 0.85f, 0.2f, 1), &assets.coin).SetRaycastTarget(false);
    SceneObject& stick = b.Rect(safe, "Joystick", BL, {420, 30}, {200, 200});
    // The background stays a raycast target while the handle on top of it is not, so a press on
    // the handle reaches the background.
    SceneObject& stickBg = b.Rect(stick, "Background", C, {0, 0}, {200, 200});
    b.Img(stickBg, Color(1, 1, 1, 0.35f), &assets.dot);
    SceneObject& knob = b.Rect(stickBg, "Handle", C, {0, 0}, {80, 80});
    b.Img(knob, Color(1, 1, 1, 0.9f), &assets.dot).SetRaycastTarget(false);
    auto& joystick = stick.AddComponent<Kestrune::Input::FixedJoystick>();
    // The driver gets the same variable below; with a different one the marker would not follow
    // the stick.
    joystick.data = &assets.joystickData;
    joystick.handleRange = 1.f;
    joystick.deadZone = 0.1f;
    joystick.background = &RectOf(stickBg);
    joystick.handle = &RectOf(knob);
    joystick.initOnStart = true;
    joystick.tick = true;  // WASD / arrows
    joystick.ticker = &ticker;
    b.Text(safe, "Hint", "drag the stick or use WASD", BL, {660, 240}, {300, 30}, 20.f,
           Color(0.8f, 0.8f, 0.8f, 1));

    // A world-space canvas seen through the main camera, turned away a little.
    auto& signObj = scene.CreateObject("WorldSign");
    auto& sign = signObj.AddComponent<Canvas>();
    sign.renderMode = RenderMode::WorldSpace;
    RectOf(signObj).SetSizeDelta({320, 90});
    signObj.SetLocalPosition({1.4f, 1.6f, 10.f});
    signObj.SetLocalRotation(Euler(0.f, 25.f, 0.f));
    // Brings canvas units down to world units: the 320 by 90 board becomes 3.2 by 0.9.
    signObj.SetLocalScale({0.01f, 0.01f, 0.01f});
    SceneObject& signBg = b.Rect(signObj, "Board", C, {0, 0}, {320, 90});
    b.Img(signBg, Color(0.35f, 0.2f, 0.45f, 1), &assets.panel).SetType(ImageType::Sliced);
    b.Text(signObj, "Text", "world space 门", C, {0, 0}, {300, 80}, 40.f, Color::White(),
           T::HorizontalAlign::Center);

    // Added last, because its pointers come from widgets created above.
    auto& driver = root.AddComponent<GalleryDriver>();
    driver.bar = &bar;
    driver.radial = &radial;
    driver.fading = &fading;
    driver.clicks = &clicks;
    driver.echo = &echo;
    driver.marker = &RectOf(markerObj);
    driver.field = &RectOf(arena);
    driver.data = &assets.joystickData;
    // The driver's animations run in Tick, so it needs this flag and the ticker.
    driver.tick = true;
    driver.ticker = &ticker;
    // The count goes up before the text is made, so the first click shows 1 and the log line
    // repeats that number.
    tap.onClick.Add([&driver, &clicks] {
        clicks.SetText("clicks: " + std::to_string(++driver.count));
        Log::Info("gallery: button clicked " + std::to_string(driver.count) + " times");
    });
}
}  // namespace

// Makes the scene available by name; nothing is built until the registered function is called with
// a scene.
void RegisterUiGalleryScene(SceneManager& scenes, Kestrune::Core::Ticker& clock) {
    // The function may run after this call has returned, so it keeps a pointer to the ticker,
    // which must live as long as the scene can be built.
    Kestrune::Core::Ticker* ticker = &clock;
    scenes.Register("ui-gallery", [ticker](Scene& scene) { Build(scene, *ticker); });
}

}  // namespace Cragwatch::Samples
