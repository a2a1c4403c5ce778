/*
 * Edits a UTF-8 string from keyboard, pointer and clipboard input and mirrors it in a label and
 * two child images. The selection is the byte range between caret_ and anchor_, empty when they
 * are equal. Activate and Deactivate bracket the focus, and OnKeyboard ignores input outside it.
 * Edits update text_ and both offsets before Changed notifies listeners, so these see a consistent
 * field. CanvasUpdate then derives the visible state from those members, including text still
 * being composed, which is kept out of text_.
 */
#include "engine/ui/InputField.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/text/Utf8.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine::UI {

namespace T = Engine::Text;

// Both images start transparent and stay so until UpdateVisuals places them. They ignore raycasts
// so that they don't take clicks meant for the field.
void InputField::Awake() {
    Selectable::Awake();
    auto make = [&](const char* name) {
        SceneObject& o = Owner().CreateChild(name);
        RectOf(o);
        Image& img = o.AddComponent<Image>();
        img.SetRaycastTarget(false);
        img.SetAlpha(0.f);
        return &img;
    };
    selectionImage_ = make("Selection");
    caretImage_ = make("Caret");
}

// Disabling a focused field ends the edit in the normal way, including onEndEdit.
void InputField::OnDisable() {
    Selectable::OnDisable();
    if (focused_) Deactivate();
}

void InputField::SetTextWithoutNotify(const std::string& text) {
    // Invalid bytes become U+FFFD so the caret can always step over them.
    std::string clean = T::EncodeUtf8(T::DecodeUtf8(text));
    // The limit counts code points while resize needs bytes: with a limit of 2, "aéb" is cut at
    // byte 3, after the two-byte é.
    if (characterLimit > 0 && T::CodePointCount(clean) > characterLimit)
        clean.resize(T::ByteOffsetOfIndex(clean, characterLimit));
    text_ = std::move(clean);
    // The old offsets could lie past the end of the new text, so both move to its end.
    caret_ = anchor_ = text_.size();
}

void InputField::SetText(const std::string& text) {
    std::string before = text_;
    SetTextWithoutNotify(text);
    // Compared after cleaning and cutting, so input that ends up as the same text does not notify.
    // The caret still moves to the end.
    if (text_ != before) Changed();
}

void InputField::Changed() {
    std::string copy = text_;  // listeners may set the text again
    onValueChanged.Invoke(copy);
}

// focused_ is set before the event system is told, so a nested call returns at the guard. The SDL
// calls are skipped when video is not initialised, and the editing logic works without it.
void InputField::Activate() {
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    EventSystem::Current().SetSelected(&Owner());
    caret_ = text_.size();
    anchor_ = 0;  // focusing selects everything, so typing replaces a prefilled name
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

// Clearing focused_ first makes a repeated call, such as one through OnDeselect, return at once,
// so onEndEdit fires once per edit. It fires last, when the focus is already gone.
void InputField::Deactivate() {
    if (!focused_) return;
    focused_ = false;
    composition_.clear();
    anchor_ = caret_;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
    // Clears the selection only while it is still this field, so an object selected in the
    // meantime keeps it.
    if (EventSystem::Current().Selected() == &Owner()) EventSystem::Current().SetSelected(nullptr);
    std::string copy = text_;
    onEndEdit.Invoke(copy);
}

void InputField::OnDeselect() {
    Deactivate();
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (!IsInteractable()) return;
    bool wasFocused = focused_;
    Activate();
    // The click that gives focus leaves everything selected; a later one places the caret.
    if (!wasFocused || !IsAlive(textComponent)) return;
    // A click in a focused field moves the caret to the nearest character boundary.
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(textComponent->Rect(), e.position,
                                                                  e.pressEventCamera, local))
        return;
    Rect r = textComponent->Rect().GetRect();
    const T::TextLayout& l = textComponent->Layout();
    float x = local.x - r.x;
    size_t best = 0;
    // Picks the caret position nearest in x. With positions 0, 10 and 22 a click at 17 gives index
    // 2, being 5 away and not 7. A tie keeps the earlier one.
    for (size_t i = 1; i < l.caretX.size(); ++i)
        if (std::abs(l.caretX[i] - x) < std::abs(l.caretX[best] - x)) best = i;
    SetCaret(T::ByteOffsetOfIndex(text_, best));
}

void InputField::SetCaret(size_t byteOffset, bool select) {
    // Snap to the start of the code point this offset falls in.
    size_t p = 0;
    // Steps over whole code points while the next boundary is not past the offset. In "éa", offset
    // 1 lies inside é and snaps to 0; an offset beyond the text stops at its end.
    for (size_t next; p < text_.size() && (next = T::NextBoundary(text_, p)) <= byteOffset;)
        p = next;
    caret_ = p;
    // With select set the anchor stays put, which extends or shrinks the selection.
    if (!select) anchor_ = caret_;
}

std::string InputField::SelectedText() const {
    size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
    return text_.substr(a, b - a);
}

// Does not notify; the caller does so once its whole edit is done. With nothing selected the text
// stays as it is.
void InputField::DeleteSelection() {
    size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
    text_.erase(a, b - a);
    caret_ = anchor_ = a;
}

void InputField::Insert(std::string_view utf8) {
    std::u32string in = T::DecodeUtf8(utf8);
    std::string add;
    for (char32_t c : in) {
        // Dropping '\r' turns pasted CRLF line ends into a plain '\n'. The other control
        // characters go too, except tab and, in a multi-line field, the newline.
        if (c == '\r') continue;
        if (c == '\n' && !multiLine) continue;
        if (c < 0x20 && c != '\n' && c != '\t') continue;
        T::AppendUtf8(add, c);
    }
    if (add.empty() && !HasSelection()) return;
    std::string before = text_;
    DeleteSelection();
    if (characterLimit > 0) {
        // Counted after the selection is gone, so replaced characters free their room. With a
        // limit of 5 and "ell" selected in "hello", pasting "abcd" leaves "ho", has room for 3 and
        // gives "habco". The comparison guards the unsigned subtraction when the text is already
        // longer than the limit.
        size_t room = characterLimit > T::CodePointCount(text_)
                          ? characterLimit - T::CodePointCount(text_)
                          : 0;
        if (T::CodePointCount(add) > room) add.resize(T::ByteOffsetOfIndex(add, room));
    }
    text_.insert(caret_, add);
    caret_ += add.size();
    anchor_ = caret_;
    // Replacing a selection with identical text ends up equal to before and does not notify.
    if (text_ != before) Changed();
}

// Removes the selection if there is one, otherwise the code point before the caret. At the start
// of the text nothing happens and nobody is notified.
void InputField::Backspace() {
    if (HasSelection()) {
        DeleteSelection();
        Changed();
        return;
    }
    if (caret_ == 0) return;
    size_t p = T::PrevBoundary(text_, caret_);
    text_.erase(p, caret_ - p);
    caret_ = anchor_ = p;
    Changed();
}

void InputField::DeleteForward() {
    if (HasSelection()) {
        DeleteSelection();
        Changed();
        return;
    }
    if (caret_ >= text_.size()) return;
    size_t n = T::NextBoundary(text_, caret_);
    // The removed bytes follow the caret, so neither offset has to move.
    text_.erase(caret_, n - caret_);
    Changed();
}

void InputField::MoveLeft(bool select) {
    // Without select, an existing selection collapses to its left edge and the caret takes no
    // further step; MoveRight does the same at the right edge.
    if (!select && HasSelection()) {
        caret_ = anchor_ = std::min(caret_, anchor_);
        return;
    }
    SetCaret(T::PrevBoundary(text_, caret_), select);
}

void InputField::MoveRight(bool select) {
    if (!select && HasSelection()) {
        caret_ = anchor_ = std::max(caret_, anchor_);
        return;
    }
    SetCaret(T::NextBoundary(text_, caret_), select);
}

void InputField::MoveHome(bool select) {
    SetCaret(0, select);
}
void InputField::MoveEnd(bool select) {
    SetCaret(text_.size(), select);
}

void InputField::SelectAll() {
    anchor_ = 0;
    caret_ = text_.size();
}

void InputField::OnKeyboard(const Input& input) {
    if (!focused_) return;
    composition_ = input.Composition();
    for (const SDL_Keysym& k : input.KeysThisFrame()) {
        bool shift = (k.mod & KMOD_SHIFT) != 0;
        // The GUI modifier counts as well, so Command shortcuts work on macOS.
        bool ctrl = (k.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
        switch (k.scancode) {
            case SDL_SCANCODE_BACKSPACE:
                Backspace();
                break;
            case SDL_SCANCODE_DELETE:
                DeleteForward();
                break;
            case SDL_SCANCODE_LEFT:
                MoveLeft(shift);
                break;
            case SDL_SCANCODE_RIGHT:
                MoveRight(shift);
                break;
            case SDL_SCANCODE_HOME:
                MoveHome(shift);
                break;
            case SDL_SCANCODE_END:
                MoveEnd(shift);
                break;
            case SDL_SCANCODE_A:
                if (ctrl) SelectAll();
                break;
            case SDL_SCANCODE_C:
            case SDL_SCANCODE_X:
                if (ctrl && HasSelection() && SDL_WasInit(SDL_INIT_VIDEO)) {
                    SDL_SetClipboardText(SelectedText().c_str());
                    // Backspace removes just the selection here, because HasSelection was checked
                    // above, and it notifies as well. The copy has to come first, while the
                    // selected text still exists.
                    if (k.scancode == SDL_SCANCODE_X) Backspace();
                }
                break;
            case SDL_SCANCODE_V:
                if (ctrl && SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
                    char* clip = SDL_GetClipboardText();
                    if (clip) {
                        Insert(clip);
                        // SDL hands over ownership of the clipboard string. Insert builds its own
                        // copy, so it can be freed straight after.
                        SDL_free(clip);
                    }
                }
                break;
            case SDL_SCANCODE_RETURN:
            case SDL_SCANCODE_KP_ENTER:
                // Enter adds a line in a multi-line field; Shift+Enter, or Enter in a single-line
                // one, ends the edit. Returning then drops the frame's remaining keys and text.
                if (multiLine && !shift)
                    Insert("\n");
                else {
                    Deactivate();
                    return;
                }
                break;
            case SDL_SCANCODE_ESCAPE:
                Deactivate();
                return;
            default:
                break;
        }
    }
    // Typed text goes in after the frame's keys. With Ctrl held it is skipped, so a shortcut's
    // letter is not typed.
    if (!input.TextThisFrame().empty() && !(input.Modifiers() & KMOD_CTRL))
        Insert(input.TextThisFrame());
}

void InputField::CanvasUpdate() {
    Selectable::CanvasUpdate();
    UpdateVisuals();
}

void InputField::UpdateVisuals() {
    if (!IsAlive(textComponent)) return;
    std::string shown = text_;
    // The composition is spliced into the displayed copy alone. As the placeholder tests that
    // copy, it hides as soon as composing starts.
    if (focused_ && !composition_.empty()) shown.insert(caret_, composition_);
    textComponent->SetRichText(false);
    textComponent->SetText(shown);
    if (IsAlive(placeholder)) placeholder->Owner().SetActive(shown.empty());
    if (!caretImage_ || !selectionImage_) return;
    const T::TextLayout& l = textComponent->Layout();
    RectTransform& fieldRt = RectOf(Owner());
    Rect tr = textComponent->Rect().GetRect();
    // Goes from the label's layout space through world space into the field's, measured from the
    // field's centre, because the images are anchored there.
    auto toField = [&](Vector2 labelLocal) {
        Vector3 w = textComponent->Rect().LocalToWorld({tr.x + labelLocal.x, tr.y + labelLocal.y});
        return Vector2(Owner().InverseTransformPoint(w)) - fieldRt.GetRect().Center();
    };
    auto lineOf = [&](size_t index, float& bottom, float& top) {
        int li = index < l.caretLine.size() ? l.caretLine[index] : 0;
        if (li >= 0 && li < static_cast<int>(l.lines.size())) {
            bottom = l.lines[li].bottom;
            top = l.lines[li].top;
        } else {
            // Without a matching line, assumes one of 1.2 font sizes at the top of the label:
            // height 40 and size 20 give 16 to 40.
            top = tr.height;
            bottom = tr.height - l.fontSize * 1.2f;
        }
    };
    // Takes byte offsets into shown and turns them into caret indices, clamped to the last
    // position. It relies on caretX having at least one entry, since size() - 1 would wrap. The
    // caret passes the same offset twice and gets its width from minWidth.
    auto place = [&](Image* img, size_t from, size_t to, float minWidth, Color c) {
        size_t i0 = T::IndexOfByteOffset(shown, from), i1 = T::IndexOfByteOffset(shown, to);
        i0 = std::min(i0, l.caretX.size() - 1);
        i1 = std::min(i1, l.caretX.size() - 1);
        float bottom, top;
        lineOf(i0, bottom, top);
        float x0 = l.caretX[i0], x1 = std::max(l.caretX[i1], x0 + minWidth);
        Vector2 a = toField({x0, bottom}), b = toField({x1, top});
        RectTransform& rt = img->Rect();
        rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt.SetPivot({0.5f, 0.5f});
        rt.SetSizeDelta(glm::abs(b - a));
        rt.SetAnchoredPosition((a + b) * 0.5f);
        img->SetColor(c);
    };
    bool blinkOn = std::fmod(Time::Realtime(), 1.f) < 0.5f;
    // The composition sits at caret_, so the visible caret belongs behind it.
    size_t caretShown = caret_ + (focused_ ? composition_.size() : 0);
    if (focused_ && !HasSelection()) {
        Color c = caretColor;
        // Blinking changes the alpha only. The caret is still placed in its dark half, so the
        // input method rectangle below stays current.
        c.a = blinkOn ? caretColor.a : 0.f;
        place(caretImage_, caretShown, caretShown, 2.f, c);
    } else {
        caretImage_->SetAlpha(0.f);
    }
    if (focused_ && HasSelection()) {
        place(selectionImage_, std::min(caret_, anchor_), std::max(caret_, anchor_), 0.f,
              selectionColor);
    } else {
        selectionImage_->SetAlpha(0.f);
    }
    if (focused_ && SDL_WasInit(SDL_INIT_VIDEO)) {
        // The input method places its candidate window next to the caret.
        Canvas* canvas = Owner().GetComponentInParent<Canvas>();
        ScreenCamera* cam = canvas ? canvas->EventCamera() : nullptr;
        auto corners = caretImage_->Rect().WorldCorners();
        Vector2 lo = RectTransformUtility::WorldToScreenPoint(cam, corners[0]);
        Vector2 hi = RectTransformUtility::WorldToScreenPoint(cam, corners[2]);
        const Input& in = Input::Instance();
        float ppp = in.PixelsPerPoint();
        // SDL counts from the top in points, while hi.y counts up from the bottom in pixels. With
        // a screen height of 1080, hi.y of 880 and 2 pixels per point, the top is (1080 - 880) / 2
        // = 100.
        SDL_Rect r{static_cast<int>(lo.x / ppp), static_cast<int>((in.ScreenSize().y - hi.y) / ppp),
                   std::max(1, static_cast<int>((hi.x - lo.x) / ppp)),
                   std::max(1, static_cast<int>((hi.y - lo.y) / ppp))};
        SDL_SetTextInputRect(&r);
    }
}

}  // namespace Engine::UI
