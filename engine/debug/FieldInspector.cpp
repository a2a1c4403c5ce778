/*
 * Turns a visit over a component's fields into ImGui widgets. Value widgets are bound to the
 * visited variable, so an edit lands in the component at once, while references become plain text.
 * Records and arrays become tree nodes that enclose the fields visited between their begin and end
 * calls. The callbacks that draw a field or open a node take their text from Label(), which also
 * counts them.
 */
#include "engine/debug/FieldInspector.h"

#include <imgui.h>

#include <cstring>

#include "engine/core/ObjectTemplate.h"

namespace Engine {

// ImGui hides what follows "##" but uses it in the id: "speed" as the third field becomes
// "speed##f3", and element 2 as the fourth "[2]##f4". The pointer refers to label_ and lasts only
// until the next call.
const char* FieldInspector::Label(FieldKey k) {
    ++count_;
    label_ = k.IsIndex() ? "[" + std::to_string(k.index) + "]" : std::string(k.name);
    label_ += "##f" + std::to_string(count_);
    return label_.c_str();
}

void FieldInspector::Value(FieldKey k, bool& v) {
    ImGui::Checkbox(Label(k), &v);
}
void FieldInspector::Value(FieldKey k, int32_t& v) {
    ImGui::DragInt(Label(k), &v);
}
void FieldInspector::Value(FieldKey k, int64_t& v) {
    ImGui::DragScalar(Label(k), ImGuiDataType_S64, &v);
}
void FieldInspector::Value(FieldKey k, float& v) {
    ImGui::DragFloat(Label(k), &v, 0.01f);
}
void FieldInspector::Value(FieldKey k, double& v) {
    ImGui::DragScalar(Label(k), ImGuiDataType_Double, &v, 0.01f);
}
void FieldInspector::Value(FieldKey k, std::string& v) {
    char buf[256];
    std::strncpy(buf, v.c_str(), sizeof buf - 1);
    // strncpy leaves no terminator when the text fills the buffer.
    buf[sizeof buf - 1] = '\0';
    // Only an edit writes the buffer back, so text longer than 255 characters stays whole while it
    // is merely shown.
    if (ImGui::InputText(Label(k), buf, sizeof buf)) v = buf;
}
void FieldInspector::Value(FieldKey k, Vector2& v) {
    // Passes the first component as an array, which relies on the components lying next to each
    // other. The vector and colour overloads below do the same.
    ImGui::DragFloat2(Label(k), &v.x, 0.01f);
}
void FieldInspector::Value(FieldKey k, Vector3& v) {
    ImGui::DragFloat3(Label(k), &v.x, 0.01f);
}
void FieldInspector::Value(FieldKey k, Color& v) {
    ImGui::ColorEdit4(Label(k), &v.r);
}

void FieldInspector::Enum(FieldKey k, int32_t& v, std::span<const std::string_view> names) {
    if (names.empty()) {
        ImGui::DragInt(Label(k), &v);
        return;
    }
    // A value outside the names is shown as its number: 7 with two names reads "7", no entry is
    // marked, and it stays until one is picked.
    std::string current = v >= 0 && static_cast<size_t>(v) < names.size()
                              ? std::string(names[static_cast<size_t>(v)])
                              : std::to_string(v);
    if (ImGui::BeginCombo(Label(k), current.c_str())) {
        for (size_t i = 0; i < names.size(); ++i) {
            std::string n(names[i]);
            if (ImGui::Selectable(n.c_str(), static_cast<size_t>(v) == i))
                v = static_cast<int32_t>(i);
        }
        ImGui::EndCombo();
    }
}

void FieldInspector::Asset(FieldKey k, AssetSlot& slot) {
    const char* l = Label(k);
    // Plain text would show the id suffix, so it is cut at the first "#": "icon##f3" becomes
    // "icon".
    std::string name(l, std::strcspn(l, "#"));
    ImGui::Text("%s: %s", name.c_str(),
                slot.current ? slot.current->AssetName().c_str() : "(none)");
}

void FieldInspector::Template(FieldKey k, const ObjectTemplate*& t) {
    const char* l = Label(k);
    std::string name(l, std::strcspn(l, "#"));
    ImGui::Text("%s: template %s", name.c_str(), t ? t->Name().c_str() : "(none)");
}

void FieldInspector::ObjectPath(FieldKey k, ObjectSlot& slot) {
    const char* l = Label(k);
    std::string name(l, std::strcspn(l, "#"));
    ImGui::Text("%s: %s", name.c_str(),
                slot.currentObject ? slot.currentObject->Path().c_str() : "(none)");
}

bool FieldInspector::BeginRecord(FieldKey k) {
    return ImGui::TreeNode(Label(k));
}
// Pops the node opened by BeginRecord(), so it may follow only a true result. EndArray() has the
// same rule.
void FieldInspector::EndRecord() {
    ImGui::TreePop();
}

bool FieldInspector::BeginArray(FieldKey k, size_t& count) {
    const char* l = Label(k);
    // The count goes before the suffix so that it is visible: "items##f2" with 3 elements becomes
    // "items (3)##f2". The count itself is not changed.
    std::string title = std::string(l, std::strcspn(l, "#")) + " (" + std::to_string(count) + ")" +
                        std::string(l + std::strcspn(l, "#"));
    return ImGui::TreeNode(title.c_str());
}
void FieldInspector::EndArray() {
    ImGui::TreePop();
}

}  // namespace Engine
