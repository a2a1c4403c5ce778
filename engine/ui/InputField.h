// InputField: single- or multi-line text entry. A click focuses it (starting the platform's
// text input, so an input method can compose); typed UTF-8 is inserted at the caret,
// replacing the selection; editing moves over whole code points, so multi-byte characters
// are never split. The text shows through `textComponent` (rich text off: what is typed is
// shown as typed), `placeholder` shows while it is empty, and a caret and selection
// highlight are drawn as children. onValueChanged fires on every change of the text.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"

namespace Engine::UI {

class InputField : public Selectable, public IPointerClickHandler, public IKeyboardHandler {
public:
    Label* textComponent = nullptr;
    Graphic* placeholder = nullptr;
    // Most code points kept (0: no limit).
    size_t characterLimit = 0;
    bool multiLine = false;
    Color caretColor{0.1f, 0.1f, 0.1f, 1.f};
    Color selectionColor{0.66f, 0.81f, 1.f, 0.75f};
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);  // notifies when it changes
    void SetTextWithoutNotify(const std::string& text);
    bool IsFocused() const { return focused_; }
    void Activate();
    void Deactivate();

    // Byte offsets into Text(), always on code point boundaries.
    size_t CaretPosition() const { return caret_; }
    size_t SelectionAnchor() const { return anchor_; }
    void SetCaret(size_t byteOffset, bool select = false);
    std::string SelectedText() const;

    // Editing, as the keyboard drives it.
    void Insert(std::string_view utf8);
    void Backspace();
    void DeleteForward();
    void MoveLeft(bool select);
    void MoveRight(bool select);
    void MoveHome(bool select);
    void MoveEnd(bool select);
    void SelectAll();

    void OnPointerClick(PointerEventData& e) override;
    void OnKeyboard(const Input& input) override;
    void OnDeselect() override;
    void CanvasUpdate() override;
    void Fields(FieldVisitor& f) override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    bool HasSelection() const { return caret_ != anchor_; }
    void DeleteSelection();
    void Changed();
    void UpdateVisuals();
    std::string text_;
    std::string composition_;
    size_t caret_ = 0, anchor_ = 0;
    bool focused_ = false;
    Image* caretImage_ = nullptr;
    Image* selectionImage_ = nullptr;
};

}  // namespace Engine::UI
