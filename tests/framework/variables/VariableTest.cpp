#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/ObjectTemplate.h"
#include "framework/variables/Variables.h"

using namespace Kestrune::Variables;

namespace {
struct VariableTest : ::testing::Test {
    std::vector<std::unique_ptr<Engine::DataAsset>> assets;
    Engine::Application app;

    template <class V>
    V& New(std::function<void(V&)> author = {}) {
        auto v = std::make_unique<V>();
        if (author) author(*v);
        v->OnAfterDeserialize();  // what loading the asset does
        assets.push_back(std::move(v));
        return static_cast<V&>(*assets.back());
    }
    template <class T>
    T& Make(std::function<void(T&)> author) {
        T* out = nullptr;
        Engine::ObjectTemplate t("probe", [&](Engine::SceneObject& root) {
            out = &root.AddComponent<T>();
            author(*out);
        });
        Engine::Instantiate(t);
        return *out;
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

TEST_F(VariableTest, SavableVariablesShareTheStoredValueOfTheirId) {
    auto savable = [](const char* id, bool init) {
        return [=](BooleanVariable& x) {
            x.id = id;
            x.isSavable = true;
            x.initializeValue = init;
        };
    };
    auto& a = New<BooleanVariable>(savable("vtest_shared", true));
    auto& b = New<BooleanVariable>(savable("vtest_shared", true));
    EXPECT_TRUE(a.Value());  // never written: the authored value
    a.SetValue(false);
    EXPECT_FALSE(b.Value());
    EXPECT_TRUE(a.runtimeValue);  // the write went to the store, not the asset
    a.OnAfterDeserialize();  // a reload does not reset a stored value
    EXPECT_FALSE(a.Value());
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
    shared.SetValue(2.5f);
    EXPECT_EQ(v.Value(), 2.5f);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(shared.ToString(), "2.5");
}

TEST_F(VariableTest, ReversedBooleanListenerPushesOnEnableAndOnInitialise) {
    auto& v = New<BooleanVariable>([](auto& x) { x.initializeValue = false; });
    std::vector<bool> got;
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
    auto& v = New<IntegerVariable>([](auto& x) { x.initializeValue = 12; x.isRaiseEvent = true; });
    std::string text;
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
