/*
 * Checks when component callbacks run, and in which order, as objects are created, enabled,
 * disabled, instantiated from templates and destroyed. Probe components append "tag.Callback" to
 * one global list, and the tests compare that list with the expected sequence. Awake, OnEnable,
 * OnDisable and OnDestroy run inside the call that causes them, while Start waits for the next
 * RunFrame, so where a test places its frames matters. The last test uses a probe that throws, to
 * show that one failing callback is logged and does not stop the others.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"

using namespace Engine;

namespace {
// Shared by all probes and tests, so it must be emptied before each test, or earlier calls would
// show up in the comparisons.
std::vector<std::string> g_calls;

class Probe : public Component {
public:
    std::string tag = "p";

protected:
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

// The tag is set only after AddComponent returns. On an active object Awake and OnEnable have
// already run by then and are recorded under the default "p". On an inactive object, or inside a
// template's builder, all callbacks carry the given tag.
Probe& AddProbe(SceneObject& o, std::string tag) {
    auto& p = o.AddComponent<Probe>();
    p.tag = std::move(tag);
    return p;
}

struct LifecycleTest : ::testing::Test {
    Application app;
    void SetUp() override { g_calls.clear(); }
};
}  // namespace

TEST_F(LifecycleTest, HooksRunInEngineOrderAcrossEnableDisableAndDestroy) {
    auto& obj = app.Scenes().ActiveScene().CreateObject("A");
    Probe& p = obj.AddComponent<Probe>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    // Start is held back until a frame runs, unlike Awake and OnEnable, which were recorded before
    // AddComponent returned.
    app.RunFrame(0.016f);
    EXPECT_EQ(g_calls.back(), "p.Start");
    obj.SetActive(false);
    EXPECT_EQ(g_calls.back(), "p.OnDisable");
    EXPECT_FALSE(p.IsActiveAndEnabled());
    obj.SetActive(true);
    EXPECT_EQ(g_calls.back(), "p.OnEnable");
    // Enabling the object again must not bring a second Start: the full list below has just one,
    // although this frame follows the second OnEnable.
    app.RunFrame(0.016f);
    Destroy(obj);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.OnDisable",
                                                 "p.OnEnable", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(LifecycleTest, StartWaitsUntilTheComponentIsFirstEnabled) {
    auto& obj = app.Scenes().ActiveScene().CreateObject("A");
    obj.SetActive(false);
    Probe& p = AddProbe(obj, "p");
    app.RunFrame(0.016f);
    EXPECT_TRUE(g_calls.empty());  // no Awake on an inactive object
    // The component is switched off before its object becomes active, which separates the two
    // conditions: Awake needs only an active object, while OnEnable and Start also need an enabled
    // component.
    p.SetEnabled(false);
    obj.SetActive(true);
    app.RunFrame(0.016f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake"}));
    p.SetEnabled(true);
    app.RunFrame(0.016f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start"}));
}

TEST_F(LifecycleTest, RefsReadEmptyOnceTheTargetIsDestroyed) {
    auto& obj = app.Scenes().ActiveScene().CreateObject("A");
    auto& child = obj.CreateChild("B");
    Probe& p = AddProbe(child, "c");
    Ref<SceneObject> objRef(obj), childRef(child);
    Ref<Probe> compRef(p);
    ASSERT_TRUE(compRef);
    // Destroying the root empties the refs to its child and to the child's component at once,
    // before any frame has run.
    Destroy(obj);
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(compRef.Get(), nullptr);
    app.RunFrame(0.016f);  // memory freed; the refs still read empty
    EXPECT_FALSE(childRef);
    // A new object may reuse the slot but never the generation.
    auto& again = app.Scenes().ActiveScene().CreateObject("C");
    EXPECT_FALSE(objRef);
    EXPECT_TRUE(Ref<SceneObject>(again));
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    auto& obj = app.Scenes().ActiveScene().CreateObject("A");
    Probe& p = AddProbe(obj, "p");
    Destroy(p);
    EXPECT_EQ(obj.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(g_calls.back(), "p.OnDestroy");
    app.RunFrame(0.016f);
}

TEST_F(LifecycleTest, TemplateEnablesItsTreeOnlyAfterItIsBuilt) {
    ObjectTemplate t("Crate", [](SceneObject& root) {
        AddProbe(root, "root");
        auto& lid = root.CreateChild("Lid");
        AddProbe(lid, "lid");
        // Built under construction: nothing has enabled yet.
        EXPECT_TRUE(g_calls.empty());
    });
    // The builder runs inside this call. Each object then gets both Awake and OnEnable before its
    // child gets either, so the root's pair comes first.
    SceneObject& inst = Instantiate(t);
    EXPECT_EQ(inst.Name(), "Crate(Clone)");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"root.Awake", "root.OnEnable", "lid.Awake",
                                                 "lid.OnEnable"}));
    EXPECT_EQ(inst.GetScene(), &app.Scenes().ActiveScene());
}

TEST_F(LifecycleTest, InactiveTemplateInstanceStaysDisabledUntilActivated) {
    // The last argument makes instances start inactive, so even Awake waits for SetActive(true).
    ObjectTemplate t(
        "Hidden", [](SceneObject& root) { AddProbe(root, "h"); }, false);
    SceneObject& inst = Instantiate(t);
    EXPECT_FALSE(inst.ActiveSelf());
    EXPECT_TRUE(g_calls.empty());
    inst.SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
}

TEST_F(LifecycleTest, LookupsWalkDepthFirstIncludingInactiveWhenAsked) {
    auto& a = app.Scenes().ActiveScene().CreateObject("A");
    AddProbe(a, "a");
    auto& b = a.CreateChild("B");
    AddProbe(b, "b");
    auto& c = b.CreateChild("C");
    AddProbe(c, "c");
    auto& d = a.CreateChild("D");
    AddProbe(d, "d");
    b.SetActive(false);
    auto tags = [](const std::vector<Probe*>& v) {
        std::string s;
        for (auto* p : v) s += p->tag;
        return s;
    };
    // Depth first means that C, a grandchild, comes before D, a direct child: a, b, c, d.
    EXPECT_EQ(tags(a.GetComponentsInChildren<Probe>(true)), "abcd");
    // C is skipped along with B: its own flag is still on, but its parent is inactive.
    EXPECT_EQ(tags(a.GetComponentsInChildren<Probe>(false)), "ad");
    // The search starts at the object itself, so it finds "c" and not the parent's "b".
    EXPECT_EQ(c.GetComponentInParent<Probe>()->tag, "c");
    // Find takes a path below the object it is called on, so "A" is left out here, while Path
    // includes it.
    EXPECT_EQ(a.Find("B/C"), &c);
    EXPECT_EQ(c.Path(), "A/B/C");
}

TEST_F(LifecycleTest, ConfiguredComponentHasItsFieldsBeforeItEnables) {
    auto& obj = app.Scenes().ActiveScene().CreateObject("A");
    // The callback runs before Awake, so the tag is already in place; with plain AddComponent
    // these two calls would read "p".
    obj.AddConfiguredComponent<Probe>([](Probe& p) { p.tag = "set"; });
    EXPECT_EQ(g_calls, (std::vector<std::string>{"set.Awake", "set.OnEnable"}));
}

namespace {
// Fails in one chosen callback, after recording that it ran.
class Faulty : public Probe {
public:
    // Empty until a test sets it, which matches no callback, so nothing throws while the component
    // is being added.
    std::string failIn;

protected:
    void Fail(const char* what) {
        g_calls.push_back(tag + "." + what);
        if (failIn == what) throw std::runtime_error("broken " + std::string(what));
    }
    void OnEnable() override { Fail("OnEnable"); }
    void Start() override { Fail("Start"); }
    void OnDisable() override { Fail("OnDisable"); }
};
}  // namespace

TEST_F(LifecycleTest, AFailingCallbackIsLoggedAndTheNextComponentStillRuns) {
    for (const char* where : {"OnEnable", "Start", "OnDisable"}) {
        g_calls.clear();
        LogCapture log;
        auto& a = app.Scenes().ActiveScene().CreateObject("Crate");
        auto& bad = a.AddComponent<Faulty>();
        bad.tag = "bad";
        bad.failIn = where;
        // Adding the component already ran OnEnable without a failure, so it is switched off and
        // on to run it again. When OnDisable is the chosen callback, it fails here for the first
        // time and again at SetActive(false).
        bad.SetEnabled(false);
        bad.SetEnabled(true);  // with its failure chosen
        AddProbe(a, "next");
        EXPECT_NO_THROW(app.RunFrame(0.016f)) << where;
        EXPECT_NO_THROW(a.SetActive(false)) << where;
        // Every component got each of its callbacks, the failing one included.
        for (const char* call : {"bad.Start", "next.Start", "bad.OnDisable", "next.OnDisable"})
            EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), call), g_calls.end())
                << where << ": " << call;
        EXPECT_TRUE(log.Contains(std::string(where) + " failed: broken " + where)) << where;
        ASSERT_FALSE(log.Entries().empty());
        bool named = false;
        // The flag is gathered over all entries, since it is enough that one of them names the
        // failing component's object as its context.
        for (auto& e : log.Entries()) named |= e.context == "Crate";
        EXPECT_TRUE(named) << where;
    }
}
