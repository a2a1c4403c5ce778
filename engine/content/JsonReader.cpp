/*
 * Turns one JSON object into field values by answering a type's Fields calls one key at a time. A
 * stack of frames tracks the object or array being read: BeginRecord and BeginArray push a frame,
 * the matching End call pops it, and Find looks keys up in the top one. Typed readers take the
 * value from Find, check its kind and range, and write the field only on success; otherwise they
 * add an error to the shared list and return. Finish must come after the last field, since it
 * reports top-level keys that were never looked up.
 */
#include "engine/content/JsonReader.h"

#include <cmath>
#include <limits>

namespace Engine::Content {

using nlohmann::json;

// The choice goes by the first letter, not by sound. An empty noun gives "a " with nothing after
// it.
std::string WithArticle(std::string_view noun) {
    bool vowel =
        !noun.empty() && std::string_view("AEIOUaeiou").find(noun[0]) != std::string_view::npos;
    return (vowel ? "an " : "a ") + std::string(noun);
}

std::string ShortName(std::string_view s) {
    if (s.size() <= 40) return std::string(s);
    // 37 bytes plus the three dots keep a shortened name within 40 bytes.
    size_t cut = 37;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    return std::string(s.substr(0, cut)) + "...";
}

std::string Describe(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return j.get<bool>() ? "true" : "false";
        case json::value_t::string:
            return "the string \"" + ShortName(j.get_ref<const std::string&>()) + "\"";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        case json::value_t::discarded:
            return "nothing";
        // Signed, unsigned and floating numbers all land here; dump keeps the written kind
        // visible, so 3.0 is shown as 3.0 and not as 3.
        default:
            return "the number " + j.dump();
    }
}

// The first frame keeps a pointer to `object`, and the resolver and error list are held by
// reference, so all three must outlive the reader. Only this frame gets `reserved` keys; nested
// records have none.
JsonReader::JsonReader(const json& object, std::string file, std::string path,
                       ReferenceResolver& resolver, ContentErrors& errors, std::string owner,
                       std::set<std::string, std::less<>> reserved)
    : file_(std::move(file)), resolver_(resolver), errors_(errors) {
    frames_.push_back({&object, std::move(path), std::move(owner), {}, std::move(reserved)});
}

void JsonReader::Finish() {
    // Nested records were already reported by EndRecord, so only the bottom frame is left.
    if (!frames_.empty()) ReportUnused(frames_.front());
}

void JsonReader::ReportUnused(const Frame& f) {
    // items() would also walk an array, giving indexes as keys, so anything but an object stops
    // here.
    if (!f.node->is_object()) return;
    for (auto& [key, value] : f.node->items()) {
        if (f.used.count(key) || f.reserved.count(key)) continue;
        errors_.push_back({file_, f.path + "/" + ShortName(key),
                           "unknown field \"" + ShortName(key) + "\" for " + f.owner});
    }
}

// The path is built on the current frame, so it must be taken before a child frame is pushed. With
// base "/waves", index 2 gives "/waves/2".
std::string JsonReader::PathOf(FieldKey k) const {
    const std::string& base = frames_.back().path;
    return k.IsIndex() ? base + "/" + std::to_string(k.index) : base + "/" + std::string(k.name);
}

// A null result means the field is absent, which is no error: callers return and the field keeps
// its value. An index past the end, or a key that does not suit the frame's kind, counts as absent
// too. The pointer leads into the caller's JSON, not to a copy.
const json* JsonReader::Find(FieldKey k) {
    Frame& f = frames_.back();
    if (k.IsIndex()) {
        if (!f.node->is_array() || k.index >= f.node->size()) return nullptr;
        return &(*f.node)[k.index];
    }
    if (!f.node->is_object()) return nullptr;
    auto it = f.node->find(k.name);
    if (it == f.node->end()) return nullptr;
    // Marked before the caller checks the kind, so a field with a wrong value yields one error and
    // is not also called unknown.
    f.used.emplace(k.name);
    return &*it;
}

void JsonReader::Fail(FieldKey k, std::string message) {
    errors_.push_back({file_, PathOf(k), std::move(message)});
}

void JsonReader::Expected(FieldKey k, std::string_view what, const json& found) {
    Fail(k, "expected " + std::string(what) + ", found " + Describe(found));
}

void JsonReader::Value(FieldKey k, bool& v) {
    const json* j = Find(k);
    if (!j) return;
    if (j->is_boolean())
        v = j->get<bool>();
    else
        Expected(k, "true or false", *j);
}

namespace {
// Leaves `out` untouched when it returns false, which lets callers pass the field itself and still
// keep its old value on a bad number.
template <class I>
bool WholeNumber(const json& j, I& out) {
    if (j.is_number_integer()) {
        // Unsigned values are compared as uint64_t first, because one above the int64_t maximum
        // would come out negative if read as signed. For int32_t, 3000000000 is over 2147483647
        // and is refused.
        if (j.is_number_unsigned()) {
            auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<I>::max())) return false;
            out = static_cast<I>(u);
            return true;
        }
        auto s = j.get<int64_t>();
        if (s < std::numeric_limits<I>::min() || s > std::numeric_limits<I>::max()) return false;
        out = static_cast<I>(s);
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // 3.0 is a whole number a designer may well write; 3.5 is not.
        if (std::floor(d) != d || d < static_cast<double>(std::numeric_limits<I>::min()) ||
            d > static_cast<double>(std::numeric_limits<I>::max()))
            return false;
        out = static_cast<I>(d);
        return true;
    }
    return false;
}
}  // namespace

void JsonReader::Value(FieldKey k, int32_t& v) {
    const json* j = Find(k);
    if (!j) return;
    if (!WholeNumber(*j, v)) Expected(k, "a whole number from -2147483648 to 2147483647", *j);
}

void JsonReader::Value(FieldKey k, int64_t& v) {
    const json* j = Find(k);
    if (!j) return;
    if (!WholeNumber(*j, v)) Expected(k, "a 64-bit whole number", *j);
}

// Accepts integers as well as floating numbers. On failure the error is already recorded and `out`
// is not set, so callers must not read it.
bool JsonReader::Number(FieldKey k, const json& j, double& out) {
    if (j.is_number()) {
        out = j.get<double>();
        return true;
    }
    Expected(k, "a number", j);
    return false;
}

void JsonReader::Value(FieldKey k, float& v) {
    const json* j = Find(k);
    double d;
    if (!j || !Number(k, *j, d)) return;
    // The range is checked while the value is still a double: 1e39 is above the float maximum of
    // about 3.4e38 and could not be narrowed.
    if (std::fabs(d) > std::numeric_limits<float>::max())
        Expected(k, "a number in float range", *j);
    else
        v = static_cast<float>(d);
}

void JsonReader::Value(FieldKey k, double& v) {
    const json* j = Find(k);
    double d;
    if (j && Number(k, *j, d)) v = d;
}

void JsonReader::Value(FieldKey k, std::string& v) {
    const json* j = Find(k);
    if (!j) return;
    if (j->is_string())
        v = j->get<std::string>();
    else
        Expected(k, "a string", *j);
}

// Demands exactly `n` numbers. A failure can leave `out` half written: [1, "x", 3] stores the 1
// before stopping. Callers therefore pass a local array and copy it to the field only on true.
bool JsonReader::Floats(FieldKey k, const json& j, float* out, size_t n, std::string_view what) {
    if (!j.is_array() || j.size() != n) {
        Expected(k, what, j);
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            Expected(k, what, j);
            return false;
        }
        // One rule for every float: a component beyond the float range is refused, as a
        // float field is, rather than read as infinity.
        const double d = j[i].get<double>();
        if (std::fabs(d) > std::numeric_limits<float>::max()) {
            Fail(k, "expected " + std::string(what) + " in float range, found the number " +
                        j[i].dump() + " at index " + std::to_string(i));
            return false;
        }
        out[i] = static_cast<float>(d);
    }
    return true;
}

void JsonReader::Value(FieldKey k, Vector2& v) {
    const json* j = Find(k);
    float f[2];
    if (j && Floats(k, *j, f, 2, "an array of 2 numbers [x, y]")) v = {f[0], f[1]};
}

void JsonReader::Value(FieldKey k, Vector3& v) {
    const json* j = Find(k);
    float f[3];
    if (j && Floats(k, *j, f, 3, "an array of 3 numbers [x, y, z]")) v = {f[0], f[1], f[2]};
}

void JsonReader::Value(FieldKey k, Color& v) {
    const json* j = Find(k);
    if (!j) return;
    const char* what = "a colour: \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] from 0 to 1";
    if (j->is_string()) {
        // Parsed into a local colour so that a bad string leaves the field as it was.
        Color c;
        if (Color::FromHex(j->get<std::string>(), c))
            v = c;
        else
            Expected(k, what, *j);
        return;
    }
    float f[4];
    if (Floats(k, *j, f, 4, what)) v = {f[0], f[1], f[2], f[3]};
}

// Stores the index of a matching name, or a number that is a valid index. With names Low, Mid and
// High, "Mid" gives 1, 2 gives 2, and 3 is refused. With no names at all, any 32-bit whole number
// passes and every string is refused.
void JsonReader::Enum(FieldKey k, int32_t& v, std::span<const std::string_view> names) {
    const json* j = Find(k);
    if (!j) return;
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) list += (i ? ", " : "") + std::string(names[i]);
    if (j->is_string()) {
        auto s = j->get<std::string>();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == s) {
                v = static_cast<int32_t>(i);
                return;
            }
    } else if (int32_t n; WholeNumber(*j, n) &&
                          (names.empty() || (n >= 0 && static_cast<size_t>(n) < names.size()))) {
        v = n;
        return;
    }
    Expected(k, names.empty() ? std::string("a whole number") : "one of " + list, *j);
}

void JsonReader::Asset(FieldKey k, AssetSlot& slot) {
    const json* j = Find(k);
    if (!j) return;
    if (j->is_null()) {
        // An explicit null clears the reference, unlike an absent key, which leaves it alone.
        slot.assign(slot.field, nullptr);
        return;
    }
    if (!j->is_string()) {
        Expected(k, "the id of " + WithArticle(slot.expected), *j);
        return;
    }
    auto id = j->get<std::string>();
    DataAsset* a = resolver_.FindAsset(id);
    if (!a) {
        Fail(k, "no asset with id \"" + ShortName(id) + "\" (expected " +
                    WithArticle(slot.expected) + ")");
        return;
    }
    // Checked before assign, so the slot is never handed an asset of a type it does not accept.
    if (!slot.accepts(a)) {
        Fail(k, "asset \"" + ShortName(id) + "\" is " + WithArticle(a->TypeName()) + ", expected " +
                    WithArticle(slot.expected));
        return;
    }
    slot.assign(slot.field, a);
}

void JsonReader::Template(FieldKey k, const ObjectTemplate*& t) {
    const json* j = Find(k);
    if (!j) return;
    if (j->is_null()) {
        t = nullptr;
        return;
    }
    if (!j->is_string()) {
        Expected(k, "the id of an object template", *j);
        return;
    }
    auto id = j->get<std::string>();
    // An unknown id is reported and `t` keeps its earlier value; only a written null clears it.
    const ObjectTemplate* found = resolver_.FindTemplate(id);
    if (!found)
        Fail(k, "no object template with id \"" + ShortName(id) + "\"");
    else
        t = found;
}

void JsonReader::ObjectPath(FieldKey k, ObjectSlot& slot) {
    const json* j = Find(k);
    if (!j) return;
    if (j->is_null()) {
        slot.assign(slot.field, nullptr);
        return;
    }
    if (!j->is_string()) {
        Expected(k, "an object path (\"Child/Grandchild\", \".\" for this object's root)", *j);
        return;
    }
    // Stays null when the resolver is only checking paths. Then there is neither a problem nor a
    // target, and the slot is left unassigned.
    Object* target = nullptr;
    std::string problem = resolver_.ResolvePath(j->get<std::string>(), slot, target);
    if (!problem.empty())
        Fail(k, problem);
    else if (target)
        slot.assign(slot.field, target);
}

// On false no frame was pushed, so EndRecord must not be called: it would pop the parent's frame.
bool JsonReader::BeginRecord(FieldKey k) {
    const json* j = Find(k);
    if (!j) return false;
    if (!j->is_object()) {
        Expected(k, "an object", *j);
        return false;
    }
    // Owners chain for messages: inside "Wave", the array "spawns" is "Wave.spawns" and its third
    // element "Wave.spawns[2]".
    std::string owner = frames_.back().owner + (k.IsIndex() ? "[" + std::to_string(k.index) + "]"
                                                            : "." + std::string(k.name));
    frames_.push_back({j, PathOf(k), std::move(owner), {}, {}});
    return true;
}

void JsonReader::EndRecord() {
    // Must precede the pop, which destroys the frame and its list of used keys.
    ReportUnused(frames_.back());
    frames_.pop_back();
}

// `count` is set only on success, from the JSON's own length. The pushed frame makes Find take
// index keys until EndArray; as with records, false means no frame to end.
bool JsonReader::BeginArray(FieldKey k, size_t& count) {
    const json* j = Find(k);
    if (!j) return false;
    if (!j->is_array()) {
        Expected(k, "an array", *j);
        return false;
    }
    count = j->size();
    frames_.push_back({j, PathOf(k), frames_.back().owner + "." + std::string(k.name), {}, {}});
    return true;
}

void JsonReader::EndArray() {
    // Array elements have no names, so there are no unknown keys to report.
    frames_.pop_back();
}

}  // namespace Engine::Content
