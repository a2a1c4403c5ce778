/*
 * Turns the typed values of a save store into ordered JSON, and command-line text into one typed
 * value. StoreJson and EntryJson call each other, so a store held as a value inside another store
 * is written out in full, level by level. ParseValue goes the other way for single values and has
 * no kind for a nested store. Nothing here keeps state between calls.
 */
#include "SaveJson.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <vector>

using namespace Kestrune::DataStorage;
using Kestrune::DataTypes::ShortDouble;

namespace SaveTool {
namespace {

// JSON has no literal for NaN or the infinities, so these become texts. Floats arrive widened to
// double and print as such: 0.1f shows as 0.10000000149011612.
nlohmann::ordered_json Number(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return v;
}

// Parts are converted before they are counted. Empty text gives no parts and throws; "1,2," still
// counts as two, since getline yields nothing after a final comma.
std::vector<float> Floats(const std::string& text, size_t count) {
    std::vector<float> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) out.push_back(To<float>(part, 0.0f));
    if (out.size() != count)
        throw std::invalid_argument("expected " + std::to_string(count) +
                                    " comma-separated numbers, got \"" + text + "\"");
    return out;
}

}  // namespace

nlohmann::ordered_json EntryJson(const std::any& v) {
    nlohmann::ordered_json e;
    e["kind"] = KindName(v);
    if (!v.has_value())
        e["value"] = nullptr;
    else if (auto* x = std::any_cast<bool>(&v))
        e["value"] = *x;
    else if (auto* x = std::any_cast<int32_t>(&v))
        e["value"] = *x;
    else if (auto* x = std::any_cast<int64_t>(&v))
        e["value"] = *x;
    else if (auto* x = std::any_cast<float>(&v))
        e["value"] = Number(*x);
    else if (auto* x = std::any_cast<double>(&v))
        e["value"] = Number(*x);
    else if (auto* x = std::any_cast<std::string>(&v))
        e["value"] = *x;
    else if (auto* x = std::any_cast<EnumValue>(&v))
        e["value"] = x->value;
    else if (auto* x = std::any_cast<ShortDouble>(&v))
        e["value"] = Number(x->value);
    else if (auto* x = std::any_cast<SVector2>(&v))
        e["value"] = {{"x", Number(x->x)}, {"y", Number(x->y)}};
    else if (auto* x = std::any_cast<SVector3>(&v))
        e["value"] = {{"x", Number(x->x)}, {"y", Number(x->y)}, {"z", Number(x->z)}};
    else if (auto* x = std::any_cast<PersistentData>(&v))
        e["value"] = StoreJson(*x);
    return e;
}

nlohmann::ordered_json StoreJson(const PersistentData& store) {
    std::vector<const std::string*> keys;
    for (const auto& [key, value] : store) keys.push_back(&key);
    std::sort(keys.begin(), keys.end(), [](auto* a, auto* b) { return *a < *b; });
    // Starting from object() makes an empty store print {} instead of null; ordered_json then
    // keeps the sorted insertion order.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const std::string* key : keys) out[*key] = EntryJson(store.data.at(*key));
    return out;
}

std::any ParseValue(const std::string& kind, const std::string& text) {
    const std::any in = text;
    if (kind == "bool") return To<bool>(in, false);
    if (kind == "int32") return To<int32_t>(in, 0);
    if (kind == "int64") return To<int64_t>(in, 0);
    if (kind == "float") return To<float>(in, 0.0f);
    if (kind == "double") return To<double>(in, 0.0);
    if (kind == "string") return text;
    if (kind == "null") return {};
    if (kind == "ShortDouble") return ShortDouble(To<double>(in, 0.0));
    if (kind == "SVector2") {
        auto f = Floats(text, 2);
        return SVector2(f[0], f[1]);
    }
    if (kind == "SVector3") {
        auto f = Floats(text, 3);
        return SVector3(f[0], f[1], f[2]);
    }
    // "enum:" is five characters, so "enum:A.B" gives the type name "A.B", while a bare "enum:"
    // falls through to the throw.
    if (kind.rfind("enum:", 0) == 0 && kind.size() > 5)
        return EnumValue{kind.substr(5), To<int32_t>(in, 0)};
    throw std::invalid_argument("unknown kind \"" + kind + "\"");
}

}  // namespace SaveTool
