/*
 * Keeps one process-wide table per maker type, sorted by name, which the register functions fill
 * and the find and name-list functions read. A separate helper offers such a list of names to a
 * field visitor as a numbered choice and turns the chosen number back into text.
 */
#include "engine/animation/AnimationGenerators.h"

#include <map>

#include "engine/core/Fields.h"

namespace Engine {

namespace {
template <class Maker>
std::map<std::string, Maker>& Table() {
    // Built on first use, so registration works even from another file's static initialiser.
    static std::map<std::string, Maker> t;
    return t;
}
template <class Maker>
const Maker* Find(const std::string& name) {
    auto it = Table<Maker>().find(name);
    // Points into a map node, so it stays valid while other names are added; registering the same
    // name again replaces the maker behind it.
    return it == Table<Maker>().end() ? nullptr : &it->second;
}
template <class Maker>
std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto& [n, m] : Table<Maker>()) out.push_back(n);
    return out;
}
}  // namespace

void BodyShape::Fields(FieldVisitor& f) {
    f("height", height);
    f("width", width);
    f("headSize", headSize);
    f("thickness", thickness);
}

namespace AnimationGenerators {
void RegisterBody(const std::string& name, BodyMaker make) {
    Table<BodyMaker>()[name] = std::move(make);
}
void RegisterClip(const std::string& name, ClipMaker make) {
    Table<ClipMaker>()[name] = std::move(make);
}
void RegisterController(const std::string& name, ControllerMaker make) {
    Table<ControllerMaker>()[name] = std::move(make);
}
void RegisterBehaviour(const std::string& name, BehaviourMaker make) {
    Table<BehaviourMaker>()[name] = std::move(make);
}
const BodyMaker* FindBody(const std::string& name) {
    return Find<BodyMaker>(name);
}
const ClipMaker* FindClip(const std::string& name) {
    return Find<ClipMaker>(name);
}
const ControllerMaker* FindController(const std::string& name) {
    return Find<ControllerMaker>(name);
}
const BehaviourMaker* FindBehaviour(const std::string& name) {
    return Find<BehaviourMaker>(name);
}
std::vector<std::string> BodyNames() {
    return Names<BodyMaker>();
}
std::vector<std::string> ClipNames() {
    return Names<ClipMaker>();
}
std::vector<std::string> ControllerNames() {
    return Names<ControllerMaker>();
}
std::vector<std::string> BehaviourNames() {
    return Names<BehaviourMaker>();
}
}  // namespace AnimationGenerators

void NamedChoiceField(FieldVisitor& f, const char* key, std::string& value,
                      const std::vector<std::string>& names) {
    if (names.empty()) {
        f(key, value);
        return;
    }
    // Choice 0 is "none" (the empty text), so an unset field writes back as "".
    std::vector<std::string_view> choices{std::string_view()};
    for (auto& n : names) choices.push_back(n);
    int32_t index = 0;
    // Shifted by one to leave 0 for "none": with names A and B, the value "B" gives index 2.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == value) index = static_cast<int32_t>(i + 1);
    if (index == 0 && !value.empty()) {
        f(key, value);  // a name no longer registered stays as it was
        return;
    }
    const int32_t before = index;
    f.Enum(key, index, choices);
    // The text is rewritten only when the visitor moved the index, so a visitor that just reads
    // leaves it alone. An index outside the choices clears it.
    if (index != before)
        value = index > 0 && static_cast<size_t>(index) < choices.size()
                    ? std::string(choices[static_cast<size_t>(index)])
                    : std::string();
}

}  // namespace Engine
