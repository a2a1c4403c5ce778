// The popup stack as a player drives it: sequences of shows and dismissals, the hooks they
// run in order, what is left visible, and the canvas orders, with and without animation.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "framework/ui/BasePopupController.h"

using namespace Kestrune::UI;
using Engine::SceneObject;

namespace {

// The hooks reach the fixture's log through this pointer. SetUp aims it at the log and TearDown
// clears it; Note dereferences it unchecked, so hooks must run only between the two.
std::vector<std::string>* gLog = nullptr;

// Records every hook as "<name>.<hook>".
template <char Name>
class Rec : public BasePopup {
public:
    // The one-character string turns the additions into string concatenation; a bare char plus a
    // literal would be pointer arithmetic. Rec<'B'> thus logs "B.BS" from BeforeShow.
    void Note(const char* hook) { gLog->push_back(std::string(1, Name) + "." + hook); }
    void BeforeShow(const std::any&) override { Note("BS"); }
    void AfterShown() override { Note("AS"); }
    void BeforeDismiss() override { Note("BD"); }
    void AfterDismissed() override { Note("AD"); }
    void BeforePause() override { Note("BP"); }
    void AfterPaused() override { Note("AP"); }
    void BeforeResume() override { Note("BR"); }
    void AfterResumed() override { Note("AR"); }
};
using A = Rec<'A'>;
using B = Rec<'B'>;
using C = Rec<'C'>;
// No object here carries this component, so lookups by this class have to miss.
class Unregistered : public BasePopup {};

// A root canvas with a controller and three popups beneath it. The table test also calls SetUp and
// TearDown by hand between cases, so both must work repeatedly within one test; a repeated SetUp
// adds another "Popups" root to the same scene and points controller and popup at the new objects.
struct PopupStack : ::testing::Test {
    Engine::Application app;
    std::vector<std::string> log;
    BasePopupController* controller = nullptr;
    BasePopup* popup[3] = {};
    static constexpr int kBaseOrder = 10;

    void SetUp() override {
        gLog = &log;
        Engine::TweenManager::Instance().KillAll();
        SceneObject& root = app.Scenes().ActiveScene().CreateObject("Popups");
        // The popup orders are expected to count up from this value: with 10, the bottom popup of
        // the stack has 11.
        root.AddComponent<Engine::UI::Canvas>().sortingOrder = kBaseOrder;
        // The flag is set while the component is being configured, and the popups are attached
        // only afterwards. Initialize is therefore called by hand at the end, once A, B and C
        // exist as children.
        controller = &root.AddConfiguredComponent<BasePopupController>(
            [](BasePopupController& c) { c.manualInitialize = true; });
        popup[0] = &root.CreateChild("A").AddComponent<A>();
        popup[1] = &root.CreateChild("B").AddComponent<B>();
        popup[2] = &root.CreateChild("C").AddComponent<C>();
        controller->Initialize();
    }
    void TearDown() override {
        // Tweens go first, while gLog is still valid, because a hook run from a tween would write
        // through it.
        Engine::TweenManager::Instance().KillAll();
        gLog = nullptr;
    }
    // Valid for 'A' to 'C' only, since the letter is the array index: 'C' - 'A' is 2.
    BasePopup& P(char name) { return *popup[name - 'A']; }
    // The unscaled clock moves; the game's is frozen, as behind a result popup.
    void Advance(float seconds) {
        // The small margin absorbs float rounding in the accumulated t, which could otherwise add
        // a step. Advance(0.1f) takes two steps and Advance(0.25f) takes five.
        for (float t = 0.f; t < seconds - 1e-4f; t += 0.05f)
            Engine::TweenManager::Instance().Advance(0.f, 0.05f);
    }
    // Letters run from bottom to top, so "ACB" means that B is the top popup.
    std::string Stack() const {
        std::string s;
        for (BasePopup* p : controller->Stack()) s += p->Owner().Name();
        return s;
    }
    std::string Log() const {
        std::string s;
        for (auto& e : log) s += (s.empty() ? "" : " ") + e;
        return s;
    }
    // 'h' hidden, 's' shown, 'p' paused (active but invisible and not interactable).
    char State(char name) {
        BasePopup& p = P(name);
        // A hidden popup also has alpha and scale 0, so the active flag has to be read before the
        // paused state is considered.
        if (!p.Owner().ActiveSelf()) return 'h';
        auto* g = p.GetCanvasGroup();
        float scale = p.animatedGroup->LocalScale().x;
        // The comparisons are exact on purpose: a finished animation must land on its end values.
        // Anything in between, such as a show still running after 0.1 s, falls through to '?'.
        if (g->alpha == 1.f && scale == 1.f && g->interactable) return 's';
        if (g->alpha == 0.f && scale == 0.f && !g->interactable) return 'p';
        return '?';
    }
    void ExpectOrders() {
        // Orders must be consecutive from the bottom of the stack, without gaps: for "AB" at base
        // 10, A has 11 and B has 12.
        int k = 0;
        for (BasePopup* p : controller->Stack())
            EXPECT_EQ(p->GetCanvas()->sortingOrder, kBaseOrder + 1 + k++) << p->Owner().Name();
    }
    // "show B pause", "show C dismiss", "show A", "dismiss B", "current", "wait 0.3".
    void Run(const std::string& script, bool animated) {
        // Commands are split at ';' and then read word by word, which skips the blank after each
        // separator. Missing words stay empty, as for "current", which takes no argument.
        std::istringstream lines(script);
        std::string line;
        while (std::getline(lines, line, ';')) {
            std::istringstream in(line);
            std::string op, arg, action;
            in >> op >> arg >> action;
            if (op == "show") {
                // Any word other than "pause" or "dismiss", including none, leaves the current
                // popup as it is.
                ShowAction a = action == "pause"     ? ShowAction::PauseCurrent
                               : action == "dismiss" ? ShowAction::DismissCurrent
                                                     : ShowAction::DoNothing;
                controller->Show(P(arg[0]), animated, a);
            } else if (op == "dismiss") {
                controller->Dismiss(P(arg[0]), animated);
            } else if (op == "current") {
                controller->DismissCurrent(animated);
            } else if (op == "wait") {
                Advance(std::stof(arg));
            }
            // Checked after every command, so the orders must already be right while animations
            // are still running.
            ExpectOrders();
        }
    }
};

// One script with its expected end: the hooks joined by blanks, the stack from bottom to top, and
// one letter from State for each of A, B and C.
struct Case {
    const char* name;
    bool animated;
    const char* script;
    const char* hooks;
    const char* stack;
    const char* states;  // of A, B, C at the end
};

// For example, "show A; show B pause; show C; show B" takes the stack through A, AB and ABC to
// ACB. B runs its show hooks a second time, C is neither paused nor resumed, and A stays paused
// below, which gives "pss".
const Case cases[] = {
    {"the top shown again does nothing, even dismissing the current one", false,
     "show A; show A dismiss", "A.BS A.AS", "A", "shh"},
    {"pausing, then dismissing the new one resumes the paused one", false,
     "show A; show B pause; dismiss B", "A.BS A.AS A.BP A.AP B.BS B.AS B.BD B.AD A.BR A.AR", "A",
     "shh"},
    {"leaving the current one keeps both visible; dismissing resumes it anyway", false,
     "show A; show B", "A.BS A.AS B.BS B.AS", "AB", "ssh"},
    {"a popup left visible is resumed when the top goes", false, "show A; show B; dismiss B",
     "A.BS A.AS B.BS B.AS B.BD B.AD A.BR A.AR", "A", "shh"},
    {"dismissing the current one takes it off the stack before the new show", false,
     "show A; show B; show C dismiss; current",
     "A.BS A.AS B.BS B.AS B.BD B.AD C.BS C.AS C.BD C.AD A.BR A.AR", "A", "shh"},
    {"a lower popup shown again moves to the top; the others keep their state", false,
     "show A; show B pause; show C; show B", "A.BS A.AS A.BP A.AP B.BS B.AS C.BS C.AS B.BS B.AS",
     "ACB", "pss"},
    {"dismissing a popup that is not in the stack runs no hook", false, "show A; dismiss B",
     "A.BS A.AS", "A", "shh"},
    {"dismissing the last popup leaves an empty stack and nothing to resume", false,
     "show A; current; current", "A.BS A.AS A.BD A.AD", "", "hhh"},
    {"a stack of three, each pausing the one below, unwinds in order", false,
     "show A; show B pause; show C pause; current; current",
     "A.BS A.AS A.BP A.AP B.BS B.AS B.BP B.AP C.BS C.AS C.BD C.AD B.BR B.AR B.BD B.AD A.BR A.AR",
     "A", "shh"},
    {"animated: hooks wait for the animation, on unscaled time", true, "show A; wait 0.1", "A.BS",
     "A", "?hh"},
    {"animated: the show completes after its duration", true, "show A; wait 0.25", "A.BS A.AS", "A",
     "shh"},
    {"animated: dismissing mid-show completes the show, hooks included, first", true,
     "show A; wait 0.05; dismiss A; wait 0.3", "A.BS A.AS A.BD A.AD", "", "hhh"},
    {"animated: a popup dismissed while it and the one it paused are still animating", true,
     "show A; wait 0.3; show B pause; wait 0.05; current; wait 0.3",
     "A.BS A.AS A.BP B.BS B.AS B.BD A.AP A.BR B.AD A.AR", "A", "shh"},
    {"animated: show and hide in quick succession never leave a half-faded popup", true,
     "show A; dismiss A; show A; wait 0.05; dismiss A; show A; wait 0.3",
     "A.BS A.AS A.BD A.AD A.BS A.AS A.BD A.AD A.BS A.AS", "A", "shh"},
};

TEST_F(PopupStack, SequencesRunTheirHooksInOrderAndLeaveTheScreenSettled) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh controller and fresh popups for each case, and an empty log, so that no hook or
        // stack entry carries over.
        TearDown();
        log.clear();
        SetUp();
        Run(c.script, c.animated);
        // In the case that dismisses B mid-animation, "current" first completes B's show (B.AS)
        // and begins its dismissal (B.BD), then completes A's pause (A.AP) and begins its resume
        // (A.BR). B.AD and A.AR follow during the last wait.
        EXPECT_EQ(Log(), c.hooks);
        EXPECT_EQ(Stack(), c.stack);
        std::string states{State('A'), State('B'), State('C')};
        EXPECT_EQ(states, c.states);
    }
}

TEST_F(PopupStack, InitialisedPopupsAreHiddenAboveTheControllersOrder) {
    for (char n : {'A', 'B', 'C'}) {
        EXPECT_EQ(State(n), 'h');
        EXPECT_EQ(P(n).GetCanvasGroup()->alpha, 0.f);
        EXPECT_EQ(P(n).animatedGroup->LocalScale(), Engine::Vector3(0.f));
        EXPECT_EQ(P(n).animatedGroup->Name(), "AnimatedGroup");
        // Hidden popups share the order of the bottom slot, 11; distinct orders are expected only
        // for popups in the stack.
        EXPECT_EQ(P(n).GetCanvas()->sortingOrder, kBaseOrder + 1);
        EXPECT_EQ(P(n).Controller(), controller);
    }
    EXPECT_EQ(&controller->GetPopup<B>(), &P('B'));
    // Asking for the instance throws, whereas Show and Dismiss by class log a message and return.
    EXPECT_THROW(controller->GetPopup<Unregistered>(), std::out_of_range);
    // A second initialisation changes nothing.
    controller->Show<A>(false);
    controller->Initialize();
    EXPECT_EQ(Stack(), "A");
}

TEST_F(PopupStack, ShowAndDismissByClassFindTheInstanceOrLogAndChangeNothing) {
    controller->Show<B>(false, ShowAction::DoNothing);
    controller->Show<C>(false, ShowAction::PauseCurrent);
    EXPECT_EQ(Stack(), "BC");
    // Capturing starts after the two valid shows, so the two Info messages counted below are one
    // from Show and one from Dismiss.
    Engine::LogCapture capture;
    controller->Show<Unregistered>(false);
    controller->Dismiss<Unregistered>(false);
    EXPECT_EQ(capture.Messages(Engine::LogLevel::Info).size(), 2u);
    EXPECT_TRUE(capture.Contains("Cannot find that popup!"));
    EXPECT_EQ(Stack(), "BC");
    controller->Dismiss<C>(false);
    EXPECT_EQ(Stack(), "B");
    // C's show had paused B, so dismissing C must bring it back to fully shown.
    EXPECT_EQ(State('B'), 's');
}

TEST_F(PopupStack, AShowActionOutsideTheThreeIsRejectedWithTheStackUnchanged) {
    controller->Show(P('A'), false);
    // Drops A's own show hooks, so that an empty log below proves the rejected call ran none, not
    // even B's BeforeShow.
    log.clear();
    try {
        controller->Show(P('B'), false, static_cast<ShowAction>(7));
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("showAction"), std::string::npos);
    }
    EXPECT_EQ(Stack(), "A");
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(State('B'), 'h');
}

TEST_F(PopupStack, CloseAndTheTestShowsGoThroughTheController) {
    P('A').TestShowDoNothing();
    P('B').TestShowPauseCurrent();
    P('C').TestShowDismissCurrent();
    // B paused A, then C's show dismissed B. That dismissal does not resume A, which is still
    // paused under C until C closes.
    EXPECT_EQ(Stack(), "AC");
    Advance(0.3f);
    EXPECT_EQ(State('A'), 'p');
    P('C').Close();
    Advance(0.3f);
    EXPECT_EQ(Stack(), "A");
    EXPECT_EQ(State('A'), 's');
    EXPECT_EQ(State('C'), 'h');
}

TEST_F(PopupStack, ThePopupAnimationOvershootsThenSettles) {
    controller->Show(P('A'), true);
    float peak = 0.f;
    // Six steps of 0.04 s cover 0.24 s. The scale is sampled after each one because the overshoot
    // is visible only part of the way through; at the end it must be exactly 1.
    for (int i = 0; i < 6; ++i) {
        Engine::TweenManager::Instance().Advance(0.f, 0.04f);
        peak = std::max(peak, P('A').animatedGroup->LocalScale().x);
    }
    EXPECT_GT(peak, 1.f);
    EXPECT_EQ(P('A').animatedGroup->LocalScale().x, 1.f);
    EXPECT_TRUE(P('A').GetCanvasGroup()->interactable);
}

}  // namespace
