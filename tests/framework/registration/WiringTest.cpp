// Wiring authored in content: object payloads forwarded to component operations, a
// button's click, a particle effect's stop, and the joystick's authored fields; listeners
// of engine events let go of exactly what they subscribed to.
#include <gtest/gtest.h>

#include "engine/authoring/EngineTypes.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Application.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "framework/events/EngineEventListeners.h"
#include "framework/events/Events.h"
#include "framework/input/Joystick.h"
#include "framework/registration/FrameworkTypes.h"

using namespace Engine;
using namespace Kestrune::Events;

namespace {
// Stands for a follow camera: takes the object it is handed.
struct Follower : Component {
    // Stays null until Follow runs, so a set pointer proves that the payload arrived.
    Object* target = nullptr;
};

// Members are destroyed from last to first: the application with its objects goes before the
// database and the registry those objects were built from.
struct WiringFixture : ::testing::Test {
    Content::TypeRegistry types;
    Content::ContentDatabase db{types};
    Application app{ApplicationConfig{0.02f, 8}};
    WiringFixture() {
        Kestrune::Content::RegisterFrameworkTypes(types);
        Authoring::RegisterEngineTypes(types);
        types.Component<Follower>();
        // The two names form the authored method "Follower.Follow". The cast is unchecked and
        // relies on the call being made on a Follower, while std::get throws if the argument holds
        // something other than an Object pointer. The fixture is built anew for each test, so this
        // pair is registered once per test.
        ResponseMethods::Register("Follower", "Follow", [](Object& o, const ResponseArg& a) {
            static_cast<Follower&>(o).target = std::get<Object*>(a);
        });
    }
    // The event and the input asset are loaded along with every template, so a test can refer to
    // "focus" or "input" without adding files. One frame is run before the instance is returned,
    // so tests act on objects that have already been through a first frame.
    SceneObject& Load(const std::string& templ) {
        auto errors = db.LoadFiles({
            {"e.json", R"({"type": "ObjectEvent", "id": "focus"})"},
            {"d.json", R"({"type": "InputHandlerDataVariable", "id": "input"})"},
            {"t.json", templ},
        });
        for (auto& e : errors) ADD_FAILURE() << e.ToString();
        SceneObject& o = Instantiate(*db.FindTemplate("t"));
        app.RunFrame(0.02f);
        return o;
    }
    // Calls the button's handler directly, so no pointer position, layout or hit test is involved.
    static void Click(UI::Button& b) {
        UI::PointerEventData e;
        b.OnPointerClick(e);
    }
};
}  // namespace

TEST_F(WiringFixture, ObjectPayloadsClicksAndStopsReachTheirAuthoredOperations) {
    SceneObject& root = Load(R"({"type": "ObjectTemplate", "id": "t", "children": [
        {"name": "Camera", "components": [{"type": "Follower"},
          {"type": "ObjectEventListener", "event": "focus",
           "response": {"calls": [{"target": "Camera", "method": "Follower.Follow"}]}}]},
        {"name": "Panel"},
        {"name": "Close", "components": [{"type": "Button"},
          {"type": "ButtonClickListener", "button": "Close",
           "response": {"calls": [{"target": "Panel", "method": "SceneObject.SetActive",
                                   "forwardValue": false, "constant": "bool",
                                   "boolValue": false}]}}]},
        {"name": "Smoke", "components": [{"type": "ParticleSystem", "duration": 0.1},
          {"type": "ParticleStoppedListener", "particles": "Smoke",
           "response": {"calls": [{"target": "Smoke", "method": "SceneObject.SetActive",
                                   "forwardValue": false, "constant": "bool",
                                   "boolValue": false}]}}]}]})");
    // The authored Follow call does not set forwardValue, so the object raised here is what
    // reaches the method. The other calls switch forwarding off and pass a constant.
    db.Get<ObjectEvent>("focus")->Raise(&root);
    EXPECT_EQ(root.Find("Camera")->GetComponent<Follower>()->target, &root);

    Click(*root.Find("Close")->GetComponent<UI::Button>());
    EXPECT_FALSE(root.Find("Panel")->ActiveSelf());

    auto* smoke = root.Find("Smoke")->GetComponent<ParticleSystem>();
    smoke->Play();
    // Simulated by hand: the window's loop drives effects, and this run has no window.
    for (int i = 0; i < 200 && root.Find("Smoke")->ActiveSelf(); ++i) smoke->Simulate(0.05f);
    EXPECT_FALSE(root.Find("Smoke")->ActiveSelf());
}

// The listener has to remember the button it subscribed to. If it unsubscribed through its current
// field, it would address B, stay attached to A, and still respond to the click on A.
TEST_F(WiringFixture, AClickListenerLetsGoOfTheButtonItListenedTo) {
    SceneObject& root = Load(R"({"type": "ObjectTemplate", "id": "t", "children": [
        {"name": "Panel"},
        {"name": "A", "components": [{"type": "Button"}]},
        {"name": "B", "components": [{"type": "Button"}]},
        {"name": "L", "components": [{"type": "ButtonClickListener", "button": "A",
           "response": {"calls": [{"target": "Panel", "method": "SceneObject.SetActive",
                                   "forwardValue": false, "constant": "bool"}]}}]}]})");
    auto* a = root.Find("A")->GetComponent<UI::Button>();
    auto* listener = root.Find("L")->GetComponent<ButtonClickListener>();
    listener->button = root.Find("B")->GetComponent<UI::Button>();  // changed while listening
    // Disabling is the moment of letting go; the field already names B here, while the
    // subscription is still on A.
    listener->SetEnabled(false);
    Click(*a);
    EXPECT_TRUE(root.Find("Panel")->ActiveSelf());
    Destroy(*root.Find("L"));
    // A frame passes after Destroy so that a removal put off to the end of the frame is done
    // before the second click.
    app.RunFrame(0.02f);
    Click(*a);  // nothing left behind that would call the destroyed listener
    EXPECT_TRUE(root.Find("Panel")->ActiveSelf());
}

// Covers the different kinds of authored reference: "data" is the id of an asset, while
// "background" and "handle" are paths below the joystick's own object that have to end at a
// RectTransform component. The nested path "Bg/Handle" takes two steps. The enum is written by
// name.
TEST_F(WiringFixture, TheJoystickReadsItsAuthoredFields) {
    SceneObject& root = Load(R"({"type": "ObjectTemplate", "id": "t", "components": [
        {"type": "Joystick", "data": "input", "handleRange": 0.8, "deadZone": 0.1,
         "axisOptions": "Horizontal", "background": "Bg", "handle": "Bg/Handle"}],
        "children": [{"name": "Bg", "components": [{"type": "RectTransform"}],
          "children": [{"name": "Handle", "components": [{"type": "RectTransform"}]}]}]})");
    auto* j = root.GetComponent<Kestrune::Input::Joystick>();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->data, db.Get<Kestrune::Input::InputHandlerDataVariable>("input"));
    EXPECT_FLOAT_EQ(j->handleRange, 0.8f);
    EXPECT_FLOAT_EQ(j->deadZone, 0.1f);
    EXPECT_EQ(j->axisOptions, Kestrune::Input::AxisOptions::Horizontal);
    EXPECT_EQ(j->background.Get(), root.Find("Bg")->GetComponent<UI::RectTransform>());
    EXPECT_EQ(j->handle.Get(), root.Find("Bg/Handle")->GetComponent<UI::RectTransform>());
}
