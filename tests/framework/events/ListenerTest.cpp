/*
 * Drives listener components against live event assets inside a real scene: a test creates an
 * event, adds a component whose fields a lambda fills in, raises the event and checks what the
 * responses recorded. Enabling a component registers it with its event; disabling or destroying it
 * unregisters it, so the tests vary the order of those steps and the raises between them. Later
 * tests cover the dispatcher, which raises instead of listening, the listeners that convert a
 * value before passing it on, and the audio event, which limits repeats by game time. Responses
 * write to locals of the test captured by reference, so raises belong inside the test body.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/time/Time.h"
#include "framework/events/Events.h"
#include "framework/events/PlayAudioEvent.h"

using namespace Kestrune::Events;

namespace {
struct ListenerTest : ::testing::Test {
    // Assets outlive the scene, as in the game, so listeners unregister from live events.
    std::vector<std::unique_ptr<Engine::DataAsset>> assets;
    // Declared after assets because members are destroyed in reverse order: the scene and its
    // listeners go first, while the events they unregister from still exist.
    Engine::Application app;

    template <class E>
    E& New() {
        // Each asset has its own heap allocation, so references returned earlier stay valid when
        // the vector grows. The downcast is exact because the last element was just built as an E.
        assets.push_back(std::make_unique<E>());
        return static_cast<E&>(*assets.back());
    }

    // Fields are authored before the component enables.
    template <class T>
    T& Make(std::function<void(T&)> author) {
        // T has to be named by the caller, since a generic lambda gives std::function nothing to
        // deduce it from.
        return app.Scenes().ActiveScene().CreateObject("probe").AddConfiguredComponent<T>(author);
    }
};
}  // namespace

TEST_F(ListenerTest, HearsItsEventExactlyWhileEnabled) {
    auto& event = New<IntegerEvent>();
    std::vector<int> heard;
    auto& l = Make<IntegerEventListener>([&](auto& c) {
        c.event = &event;
        c.response.AddListener([&](const int32_t& v) { heard.push_back(v); });
    });
    event.Raise(1);
    l.SetEnabled(false);
    // Raised while the listener is disabled, so the 2 is lost rather than queued for the next
    // enable.
    event.Raise(2);
    l.SetEnabled(true);
    event.Raise(3);
    EXPECT_EQ(heard, (std::vector<int>{1, 3}));
    Engine::Destroy(l.Owner());
    // Read without running a frame, so the listener must have unregistered within Destroy itself.
    EXPECT_EQ(event.ListenerCount(), 0u);
}

TEST_F(ListenerTest, AListenerLetsGoOfTheEventsItRegisteredWith) {
    auto& first = New<IntegerEvent>();
    auto& second = New<IntegerEvent>();
    std::vector<int32_t> heard;
    auto& plain = Make<IntegerEventListener>([&](auto& c) {
        c.event = &first;
        c.response.AddListener([&](const int32_t& v) { heard.push_back(v); });
    });
    auto& ping = New<Event>();
    auto& pong = New<Event>();
    int pinged = 0;
    auto& combined = Make<CombinedEventListener>([&](auto& c) {
        c.events = {&ping, &pong};
        c.response.AddListener([&] { ++pinged; });
    });
    plain.event = &second;  // changed while listening
    // Both fields now disagree with the registrations: first and ping still hold these listeners.
    // Unregistering by the current field values would leave them behind, so a listener must
    // remember what it registered with.
    combined.events = {&pong};
    Engine::Destroy(plain.Owner());
    Engine::Destroy(combined.Owner());
    // Gives any destruction that waits for the end of a frame the chance to finish before the
    // raises below.
    app.RunFrame(0.02f);
    first.Raise(1);  // a dangling listener would be called here
    second.Raise(2);
    ping.Raise();
    pong.Raise();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(pinged, 0);
}

TEST_F(ListenerTest, CombinedListenerHearsEveryEventAndUnsetResponseIsSkipped) {
    auto& first = New<Event>();
    auto& second = New<Event>();
    int calls = 0;
    Make<CombinedEventListener>([&](auto& c) {
        c.events = {&first, &second};
        c.response.AddListener([&] { ++calls; });
    });
    // Registered after the combined listener, so first calls it earlier. If its unset response
    // made the call fail, the combined listener would miss that raise and calls would stay below
    // 2.
    auto& silent = Make<EventListener>([&](auto& c) { c.event = &first; });
    first.Raise();
    second.Raise();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(silent.response.IsSet());
}

TEST_F(ListenerTest, ListenerEnabledDuringRaiseIsNotCalledByIt) {
    auto& event = New<Event>();
    int late = 0;
    auto& later = Make<EventListener>([&](auto& c) {
        c.event = &event;
        c.response.AddListener([&] { ++late; });
    });
    later.SetEnabled(false);
    // This listener enables the other one in the middle of the raise. The list being walked must
    // not pick up that new registration, or late would already be 1 after the first raise.
    Make<EventListener>([&](auto& c) {
        c.event = &event;
        c.response.AddListener([&] { later.SetEnabled(true); });
    });
    event.Raise();
    EXPECT_EQ(late, 0);
    // later is registered by now and is called once. The repeated SetEnabled(true) finds it
    // already enabled and must not add a second registration.
    event.Raise();
    EXPECT_EQ(late, 1);
}

TEST_F(ListenerTest, DispatcherRaisesOncePerInitialisationNotPerEnable) {
    auto& event = New<Event>();
    int raised = 0;
    // Made before the dispatcher, so that a raise during the dispatcher's own setup would be
    // counted too.
    auto& counter = Make<EventListener>([&](auto& c) {
        c.event = &event;
        c.response.AddListener([&] { ++raised; });
    });
    (void)counter;
    auto& d = Make<EventDispatcher>([&](auto& c) {
        c.event = &event;
        c.dispatchOnEnable = true;
        c.initOnStart = true;
    });
    // Runs the start step that initOnStart waits for. The count is checked after this frame, so
    // the test does not depend on where in the frame the dispatch happens.
    app.RunFrame(0.016f);
    EXPECT_EQ(raised, 1);
    d.SetEnabled(false);
    d.SetEnabled(true);
    // Enabling again, even with a full frame after it, does not dispatch a second time because the
    // component is already initialised.
    app.RunFrame(0.016f);
    EXPECT_EQ(raised, 1);
    d.Dispatch();
    EXPECT_EQ(raised, 2);
}

TEST_F(ListenerTest, ConvertibleListenerFormatsOrForwardsByConvertType) {
    struct Case {
        ConvertType type;
        const char* format;
        float value;
        std::string expected;
    };
    // An optional digit (#) disappears when it rounds to zero, so 2.04 with one optional decimal
    // gives 2, while F2 keeps both decimals and gives 1.50. A plain {0} prints 0.1f as 0.1,
    // without the float's binary tail. Doubled braces stand for one literal brace and 00 pads to
    // two digits, so 7 becomes {07}.
    const Case cases[] = {
        {ConvertType::String, "{0:0.#}", 3.f, "text 3"},
        {ConvertType::String, "{0:0.#}", 2.5f, "text 2.5"},
        {ConvertType::String, "{0:0.#}", 2.04f, "text 2"},
        {ConvertType::String, "{0}", 2.5f, "text 2.5"},
        {ConvertType::String, "{0}", 0.1f, "text 0.1"},
        {ConvertType::String, "Time {0:F2}s", 1.5f, "text Time 1.50s"},
        {ConvertType::String, "{0:#,0}", 1234567.f, "text 1,234,567"},
        {ConvertType::String, "{{{0:00}}}", 7.f, "text {07}"},
        {ConvertType::Float, "{0}", 1.25f, "float 1.25"},
        {ConvertType::None, "{0}", 9.f, "none"},
    };
    auto& event = New<FloatEvent>();
    for (const Case& c : cases) {
        std::string got;
        auto& l = Make<FloatConvertibleEventListener>([&](auto& x) {
            x.event = &event;
            x.convertType = c.type;
            x.format = c.format;
            // The prefix tells which of the three responses ran, so a value sent to the wrong one
            // fails even if its text is right.
            x.stringResponse.AddListener([&](const std::string& s) { got = "text " + s; });
            x.floatResponse.AddListener([&](const float& f) { got = "float " + DefaultText(f); });
            x.response.AddListener([&] { got = "none"; });
        });
        event.Raise(c.value);
        EXPECT_EQ(got, c.expected) << c.format << " " << c.value;
        // The event is shared by all rows and got lives for one row. Without this, the next raise
        // would call a listener that writes to a string that no longer exists.
        Engine::Destroy(l.Owner());
    }
}

TEST_F(ListenerTest, ShortDoubleConvertibleListenerFormatsByItsOwnRules) {
    auto& event = New<ShortDoubleEvent>();
    std::vector<std::string> texts;
    double raw = 0;
    auto& l = Make<ShortDoubleConvertibleEventListener>([&](auto& x) {
        x.event = &event;
        x.convertType = ConvertType::String;
        x.format = "{0:0.#} coins";
        x.stringResponse.AddListener([&](const std::string& s) { texts.push_back(s); });
        x.shortDoubleResponse.AddListener(
            [&](const Kestrune::DataTypes::ShortDouble& v) { raw = v; });
    });
    // A number format prints the full value, 1500000, with no shortening. 12.34 is cut to one
    // decimal.
    event.Raise(1500000.0);
    event.Raise(12.34);
    EXPECT_EQ(texts, (std::vector<std::string>{"1500000 coins", "12.3 coins"}));
    // The type is read at the time of the raise, so changing it on an enabled listener takes
    // effect with no new registration.
    l.convertType = ConvertType::ShortDouble;
    event.Raise(2.5);
    EXPECT_EQ(raw, 2.5);
}

TEST_F(ListenerTest, ConvertibleListenerRejectsOtherKindsAndMissingResponses) {
    auto& event = New<IntegerEvent>();
    // An integer listener can pass its value on as text or as an integer. Float is refused even
    // though a floatResponse is set.
    auto& wrongKind = Make<IntegerConvertibleEventListener>([&](auto& x) {
        x.event = &event;
        x.convertType = ConvertType::Float;
        x.floatResponse.AddListener([](const float&) {});
    });
    EXPECT_THROW(event.Raise(1), std::logic_error);
    // Unlike the plain listener, which skips an unset response, the converting one throws when the
    // response for its chosen type is missing.
    wrongKind.convertType = ConvertType::String;  // no stringResponse set
    EXPECT_THROW(event.Raise(1), std::logic_error);
    wrongKind.convertType = ConvertType::Integer;
    wrongKind.integerResponse.AddListener([](const int32_t&) {});
    EXPECT_NO_THROW(event.Raise(1));
}

TEST_F(ListenerTest, AudioEventPlaysEachClipAtMostOncePerTenthOfASecond) {
    auto& audio = New<PlayAudioEvent>();
    std::vector<const Engine::AudioClip*> played;
    Make<PlayAudioEventListener>([&](auto& c) {
        c.event = &audio;
        c.response.AddListener(
            [&](const Engine::AudioClip* const& clip) { played.push_back(clip); });
    });
    const Engine::AudioClip hit("hit", 44100, 1, {}), step("step", 44100, 1, {});
    audio.Raise(&hit);  // within the first 0.1 s of the run: suppressed
    EXPECT_TRUE(played.empty());
    for (int i = 0; i < 12; ++i) app.RunFrame(0.02f);  // 0.24 s
    audio.Raise(&hit);
    // Same clip at the same time as the line above, so it is dropped. step has its own limit and
    // still plays.
    audio.Raise(&hit);
    audio.Raise(&step);
    EXPECT_EQ(played, (std::vector<const Engine::AudioClip*>{&hit, &step}));
    // These 20 frames would add 0.4 s, but at scale 0 game time stands still, so step remains
    // within 0.1 s of its last play.
    Engine::Time::SetTimeScale(0.f);
    for (int i = 0; i < 20; ++i) {
        app.RunFrame(0.02f);
        audio.Raise(&step);
    }
    // The time scale is global and would otherwise stay frozen for the tests that run after this
    // one.
    Engine::Time::SetTimeScale(1.f);
    EXPECT_EQ(played.size(), 2u);  // frozen time: no second play
    // Adds 0.12 s of game time, enough for hit to be allowed again.
    for (int i = 0; i < 6; ++i) app.RunFrame(0.02f);
    // With a single clip to choose from, the random pick has one possible result.
    const Engine::AudioClip* only[] = {&hit};
    audio.RaiseRandom(only);
    EXPECT_EQ(played.back(), &hit);
    EXPECT_EQ(played.size(), 3u);
}
