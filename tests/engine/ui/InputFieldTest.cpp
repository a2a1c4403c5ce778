/*
 * Drives an InputField by direct calls and through scripted keyboard and touch input, then checks
 * its text, caret, notifications and the label that shows it. The fixture puts the field on an
 * image with a child label and records reported values in changes. Caret positions are byte
 * offsets into UTF-8 text, while edits and the character limit work in whole code points.
 */
#include <cstring>

#include "UiFixture.h"
#include "engine/ui/InputField.h"

using namespace UiTest;

// The field covers x 250 to 550 and y 280 to 320 on the 800 x 600 screen, so a tap at (400, 300)
// lands on it and one at (10, 10) misses.
struct InputFieldTest : UiFixture {
    InputField* field = nullptr;
    Label* label = nullptr;
    std::vector<std::string> changes;
    void SetUp() override {
        UiFixture::SetUp();
        SceneObject& o = Make("Field", {0, 0}, {300, 40});
        o.AddComponent<Image>();
        SceneObject& t = Make(o, "Text", {0, 0}, {280, 36});
        label = &t.AddComponent<Label>();
        // Takes the label out of pointer hits, leaving the image on the field's own object to
        // receive the tap.
        label->SetRaycastTarget(false);
        field = &o.AddComponent<InputField>();
        field->textComponent = label;
        field->onValueChanged.Add([this](const std::string& s) { changes.push_back(s); });
    }
};

TEST_F(InputFieldTest, EditingStepsOverWholeCodePoints) {
    struct Op {
        enum Kind { Type, Back, Del, Left, Right, ShiftLeft, Home, End } kind;
        std::string text;
    };
    struct Case {
        std::vector<Op> ops;
        std::string result;
        size_t caret;
    };
    using K = Op::Kind;
    // Each Chinese character here takes three bytes. For "a加b" two left moves take the caret from
    // 5 to 4 to 1, so Backspace removes the "a" and leaves it at 0. In the sixth case Backspace at
    // the start and Delete at the end change nothing.
    const Case cases[] = {
        {{{K::Type, "加入"}, {K::Back, ""}}, "加", 3},
        {{{K::Type, "a加b"}, {K::Left, ""}, {K::Left, ""}, {K::Back, ""}}, "加b", 0},
        {{{K::Type, "a加b"}, {K::Home, ""}, {K::Right, ""}, {K::Del, ""}}, "ab", 1},
        {{{K::Type, "被淘汰"}, {K::Left, ""}, {K::Type, "x"}}, "被淘x汰", 7},
        {{{K::Type, "目标"}, {K::ShiftLeft, ""}, {K::Type, "!"}}, "目!", 4},  // replaces selection
        {{{K::Type, "ab"}, {K::Home, ""}, {K::Back, ""}, {K::End, ""}, {K::Del, ""}}, "ab", 2},
        {{{K::Type, "a\nb\x01"}}, "ab", 2},  // single line: control characters dropped
    };
    for (const auto& c : cases) {
        field->SetTextWithoutNotify("");
        for (const auto& op : c.ops) {
            switch (op.kind) {
                case K::Type:
                    field->Insert(op.text);
                    break;
                case K::Back:
                    field->Backspace();
                    break;
                case K::Del:
                    field->DeleteForward();
                    break;
                case K::Left:
                    field->MoveLeft(false);
                    break;
                case K::Right:
                    field->MoveRight(false);
                    break;
                case K::ShiftLeft:
                    field->MoveLeft(true);
                    break;
                case K::Home:
                    field->MoveHome(false);
                    break;
                case K::End:
                    field->MoveEnd(false);
                    break;
            }
        }
        EXPECT_EQ(field->Text(), c.result) << c.result;
        EXPECT_EQ(field->CaretPosition(), c.caret) << c.result;
    }
}

TEST_F(InputFieldTest, CharacterLimitCountsCodePoints) {
    // Three code points are nine bytes here, so a limit counted in bytes would stop after the
    // first character. Text past the limit is cut off, not refused whole.
    field->characterLimit = 3;
    field->Insert("加入被淘汰");
    EXPECT_EQ(field->Text(), "加入被");
    field->Insert("x");
    EXPECT_EQ(field->Text(), "加入被");
    field->SetText("abcdef");
    EXPECT_EQ(field->Text(), "abc");
}

TEST_F(InputFieldTest, TypingThroughTheKeyboardAfterAClickNotifiesEveryEdit) {
    field->SetText("player42");
    // Drops whatever the setup text reported, so the list compared below starts with the typed
    // edit.
    changes.clear();
    Tap({400, 300});
    ASSERT_TRUE(field->IsFocused());
    EXPECT_EQ(field->SelectedText(), "player42");  // focusing selects the prefilled name
    script.Text(frame, "小明");
    // The keys come on later frames than the text, which fixes the order: the typed text replaces
    // the selection in one change, then Backspace takes off one character.
    script.KeyDown(frame + 1, SDL_SCANCODE_BACKSPACE).KeyUp(frame + 2, SDL_SCANCODE_BACKSPACE);
    Run(3);
    EXPECT_EQ(field->Text(), "小");
    EXPECT_EQ(changes, (std::vector<std::string>{"小明", "小"}));
    script.KeyDown(frame, SDL_SCANCODE_BACKSPACE);
    Run(1);
    EXPECT_TRUE(field->Text().empty());
    EXPECT_EQ(changes.back(), "");
    // The label shows what was typed, verbatim, tags included.
    field->Insert("<b>");
    Canvas::UpdateAll();
    EXPECT_EQ(label->Text(), "<b>");
    EXPECT_EQ(label->Layout().quads.size(), 3u);
    // Pressing outside ends the edit.
    std::string ended;
    field->onEndEdit.Add([&](const std::string& s) { ended = s; });
    Tap({10, 10});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, "<b>");
}

TEST_F(InputFieldTest, CompositionShowsAtTheCaretUntilCommitted) {
    Tap({400, 300});
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::strcpy(e.edit.text, "ni");
    // Begins a frame with nothing scripted. The composition event is then handed to Input
    // directly, so the event system has to process once more before the field sees it.
    Step();
    Input::Instance().HandleEvent(e);
    EventSystem::Current().Process(Input::Instance());
    Canvas::UpdateAll();
    EXPECT_EQ(label->Text(), "ni");
    EXPECT_EQ(field->Text(), "");
    script.Text(frame, "你");
    Run(1);
    Canvas::UpdateAll();
    EXPECT_EQ(field->Text(), "你");
    EXPECT_EQ(label->Text(), "你");
}

TEST_F(InputFieldTest, AnIdleFieldLeavesTheMeshAlone) {
    field->SetText("Mia");
    Canvas::UpdateAll();
    Canvas::UpdateAll();
    uint64_t rev = canvas->MeshRevision();
    for (int i = 0; i < 3; ++i) Canvas::UpdateAll();
    EXPECT_EQ(canvas->MeshRevision(), rev);
}
