/*
 * Exercises shared variables as assets, with the listeners and references that use them. New plays
 * the part of asset loading, and Make creates a listener whose fields are set before it enables.
 * Variables kept in memory hold their value in the asset, whereas savable ones read and write
 * GameData under their id. The savable tests therefore point the store at a temporary folder and
 * act out restarts by clearing it.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/ObjectTemplate.h"
#include "framework/storage/GameData.h"
#include "framework/variables/Variables.h"

using namespace Kestrune::Variables;
using Kestrune::DataStorage::GameData;

namespace {
// Members are destroyed in reverse order, so the application and its listeners go first, while the
// assets they point to still exist.
struct VariableTest : ::testing::Test {
    std::vector<std::unique_ptr<Engine::DataAsset>> assets;
    Engine::Application app;

    // Authoring must come before OnAfterDeserialize, which copies the authored value into the
    // current one. The returned reference stays valid as more assets are added, because the vector
    // moves only the owning pointers.
    template <class V>
    V& New(std::function<void(V&)> author = {}) {
        auto v = std::make_unique<V>();
        if (author) author(*v);
        v->OnAfterDeserialize();  // what loading the asset does
        assets.push_back(std::move(v));
        return static_cast<V&>(*assets.back());
    }
    // Fields are authored before the component enables.
    template <class T>
    T& Make(std::function<void(T&)> author) {
        return app.Scenes().ActiveScene().CreateObject("probe").AddConfiguredComponent<T>(author);
    }
};
}  // namespace

TEST_F(VariableTest, EveryWriteRaisesEvenWithTheSameValue) {
    auto& v = New<IntegerVariable>([](auto& x) {
        x.initializeValue = 4;
        x.isRaiseEvent = true;
    });
    std::vector<int> heard;
    Make<IntegerVariableListener>([&](auto& l) {
        l.event = &v;
        l.response.AddListener([&](const int32_t& x) { heard.push_back(x); });
    });
    // Writing back the value just read still counts as a write, so the listener hears 4 twice.
    v.SetValue(v.Value());
    v.SetValue(4);
    EXPECT_EQ(heard, (std::vector<int>{4, 4}));
    auto& quiet = New<IntegerVariable>();
    quiet.SetValue(9);  // no isRaiseEvent: a plain shared value
    EXPECT_EQ(quiet.Value(), 9);
}

TEST_F(VariableTest, MemoryOnlyVariableStartsEachRunFromItsAuthoredValue) {
    auto& v = New<StringVariable>([](auto& x) { x.initializeValue = "fresh"; });
    v.SetValue("written");
    EXPECT_EQ(v.Value(), "written");
    EXPECT_EQ(v.initializeValue, "fresh");
    v.OnAfterDeserialize();  // the next run loads the asset again
    EXPECT_EQ(v.Value(), "fresh");
    EXPECT_EQ(v.ToString(), "fresh");
}

namespace {
// Savable variables live in GameData's "data.dat", here in a fresh folder per test.
struct SavableTest : VariableTest {
    std::string dir;
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/cragwatch-vars-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        setenv("CRAGWATCH_DATA_DIR", dir.c_str(), 1);
        // GameData is shared by the whole process. Clearing it after the folder is set drops what
        // an earlier test left, and the next access reads from the new folder.
        GameData::Clear();
    }
    void TearDown() override {
        GameData::Clear();
        unsetenv("CRAGWATCH_DATA_DIR");
        std::filesystem::remove_all(dir);
    }
    // A restart: the store is dropped and read again from the file.
    void Restart() { GameData::Clear(); }
    template <class V, class T>
    V& Savable(const char* id, T init) {
        // Capturing by reference is fine here because New calls the function before it returns.
        return New<V>([&](V& x) {
            x.id = id;
            x.isSavable = true;
            x.initializeValue = init;
        });
    }
};
}  // namespace

TEST_F(SavableTest, ValueSurvivesARestartOnlyAfterASave) {
    auto& music = Savable<BooleanVariable>("music", true);
    EXPECT_TRUE(music.Value());  // never written: the authored value, nothing stored
    EXPECT_TRUE(GameData::Get<bool>("music", true));
    music.SetValue(false);
    // The write reached only the store in memory, so dropping that store brings back the authored
    // true.
    Restart();
    EXPECT_TRUE(music.Value());  // written but not saved
    music.SetValue(false);
    GameData::Save();
    Restart();
    EXPECT_FALSE(music.Value());
    EXPECT_TRUE(std::filesystem::exists(dir + "/data.dat"));
    EXPECT_TRUE(music.runtimeValue);  // the asset itself never held the written value
}

TEST_F(SavableTest, ShortDoubleKeepsItsExactValueThroughTheFile) {
    auto& gold = Savable<ShortDoubleVariable>("gold", Kestrune::DataTypes::ShortDouble(0));
    // The value has more digits than its text shows. The stored number must come back as the
    // identical double, while ToString rounds it to one decimal.
    const double exact = 123456789.123456789;
    gold.SetValue(exact);
    GameData::Save();
    Restart();
    EXPECT_EQ(gold.Value().Value(), exact);
    EXPECT_EQ(gold.ToString(), "123456789.1");
}

TEST_F(SavableTest, StoredValueOfAnotherKindFailsTheRead) {
    // The id already holds a string, so reading it as an integer throws and does not quietly fall
    // back to the authored 1.
    GameData::Set("level", std::string("seven"));
    auto& level = Savable<IntegerVariable>("level", 1);
    EXPECT_THROW(level.Value(), Kestrune::ConversionError);
}

TEST_F(SavableTest, VariablesWithOneIdShareOneStoredValue) {
    auto& a = Savable<IntegerVariable>("shared", 1);
    auto& b = Savable<IntegerVariable>("shared", 1);
    // Neither asset holds the value itself, so a write through one is read through the other.
    a.SetValue(5);
    EXPECT_EQ(b.Value(), 5);
    a.OnAfterDeserialize();  // reloading the asset does not reset a stored value
    EXPECT_EQ(a.Value(), 5);
}

TEST_F(VariableTest, ReferenceUsesTheConstantOrTheVariable) {
    auto& v = New<FloatVariable>([](auto& x) {
        x.initializeValue = 1.5f;
        x.isRaiseEvent = true;
    });
    int notified = 0;
    Make<FloatVariableListener>([&](auto& l) {
        l.event = &v;
        l.response.AddListener([&](const float&) { ++notified; });
    });
    // useVariable is left off, so the assigned variable is ignored: the write changes the
    // constant, the variable keeps 1.5 and no event is raised.
    FloatReference constant;
    constant.variable = &v;
    constant.constantValue = 7.f;
    constant.SetValue(8.f);
    EXPECT_EQ(constant.Value(), 8.f);
    EXPECT_EQ(v.Value(), 1.5f);
    EXPECT_EQ(notified, 0);

    FloatReference shared;
    shared.useVariable = true;
    shared.variable = &v;
    // With useVariable on, the same call goes through the variable, and its listener is notified
    // once.
    shared.SetValue(2.5f);
    EXPECT_EQ(v.Value(), 2.5f);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(shared.ToString(), "2.5");
}

TEST_F(VariableTest, ReversedBooleanListenerPushesOnEnableAndOnInitialise) {
    auto& v = New<BooleanVariable>([](auto& x) { x.initializeValue = false; });
    std::vector<bool> got;
    // setOnEnable pushes the value while Make is still running, so the list already has an entry
    // when the reference comes back. The variable holds false and reverse turns it into true.
    auto& l = Make<BooleanVariableListener>([&](auto& x) {
        x.event = &v;
        x.reverse = true;
        x.setOnEnable = true;
        x.response.AddListener([&](const bool& b) { got.push_back(b); });
    });
    EXPECT_EQ(got, (std::vector<bool>{true}));
    l.Initialize();  // a launcher initialising it pushes the same value again
    EXPECT_EQ(got, (std::vector<bool>{true, true}));
}

TEST_F(VariableTest, ConvertibleVariableListenerPushesFormattedText) {
    auto& v = New<IntegerVariable>([](auto& x) {
        x.initializeValue = 12;
        x.isRaiseEvent = true;
    });
    std::string text;
    // convertType decides which response receives the value, here stringResponse, and the format
    // is applied first. Enabling pushes "12 coins", and the later write arrives through the raised
    // event.
    Make<IntegerConvertibleVariableListener>([&](auto& x) {
        x.event = &v;
        x.setOnEnable = true;
        x.convertType = Kestrune::Events::ConvertType::String;
        x.format = "{0} coins";
        x.stringResponse.AddListener([&](const std::string& s) { text = s; });
    });
    EXPECT_EQ(text, "12 coins");
    v.SetValue(-3);
    EXPECT_EQ(text, "-3 coins");
}

TEST_F(VariableTest, TextOfAVariableIsTheTextOfItsValue) {
    auto& place = New<Vector3Variable>([](auto& x) { x.initializeValue = {1.f, 2.5f, -3.f}; });
    auto& area = New<RectVariable>([](auto& x) { x.initializeValue = {0.f, 1.f, 2.f, 3.f}; });
    auto& box = New<BoundsVariable>([](auto& x) {
        x.initializeValue.center = {1.f, 0.f, 0.f};
        x.initializeValue.extents = {0.5f, 0.5f, 0.5f};
    });
    auto& thing = New<TransformVariable>([](auto&) {});
    auto& nothing = New<ObjectVariable>([](auto&) {});
    Engine::SceneObject& door = app.Scenes().ActiveScene().CreateObject("Door");
    thing.SetValue(Engine::Ref<Engine::SceneObject>(door));
    struct Case {
        std::string got, expected;
    };
    // Numbers inside vectors, rectangles and bounds print with two decimals. An object reference
    // prints the object's name, or "null" if it was never set.
    const Case cases[] = {
        {place.ToString(), "(1.00, 2.50, -3.00)"},
        {area.ToString(), "(x:0.00, y:1.00, width:2.00, height:3.00)"},
        {box.ToString(), "Center: (1.00, 0.00, 0.00), Extents: (0.50, 0.50, 0.50)"},
        {thing.ToString(), "Door"},
        {nothing.ToString(), "null"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}
