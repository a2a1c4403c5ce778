// JsonReader: fills authored fields from a parsed JSON object through the types' own
// Fields declaration. Fields absent from the JSON keep their defaults; every mistake (wrong
// value kind, unknown field, missing reference) becomes a ContentError with its JSON path,
// and reading goes on, so one pass reports all of them.
#pragma once

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/core/Fields.h"

namespace Engine::Content {

// How references are found. Object paths return an error text (empty when fine) and the
// target (nullptr while only checking).
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    virtual DataAsset* FindAsset(std::string_view id) = 0;
    virtual const ObjectTemplate* FindTemplate(std::string_view id) = 0;
    virtual std::string ResolvePath(std::string_view path, const ObjectSlot& slot,
                                    Object*& out) = 0;
};

class JsonReader : public FieldVisitor {
public:
    // `reserved` keys of the top object belong to the loader ("type", "id", ...).
    JsonReader(const nlohmann::json& object, std::string file, std::string path,
               ReferenceResolver& resolver, ContentErrors& errors, std::string owner,
               std::set<std::string, std::less<>> reserved = {});

    // Reports the top object's keys that no field consumed.
    void Finish();

    void Value(FieldKey k, bool& v) override;
    void Value(FieldKey k, int32_t& v) override;
    void Value(FieldKey k, int64_t& v) override;
    void Value(FieldKey k, float& v) override;
    void Value(FieldKey k, double& v) override;
    void Value(FieldKey k, std::string& v) override;
    void Value(FieldKey k, Vector2& v) override;
    void Value(FieldKey k, Vector3& v) override;
    void Value(FieldKey k, Color& v) override;
    void Enum(FieldKey k, int32_t& v, std::span<const std::string_view> names) override;
    void Asset(FieldKey k, AssetSlot& slot) override;
    void Template(FieldKey k, const ObjectTemplate*& t) override;
    void ObjectPath(FieldKey k, ObjectSlot& slot) override;
    bool BeginRecord(FieldKey k) override;
    void EndRecord() override;
    bool BeginArray(FieldKey k, size_t& count) override;
    void EndArray() override;

private:
    struct Frame {
        const nlohmann::json* node;
        std::string path;
        std::string owner;  // what the unknown-field message names
        std::set<std::string, std::less<>> used;
        std::set<std::string, std::less<>> reserved;
    };
    // The JSON value for `k` in the current frame (marking it used), or nullptr.
    const nlohmann::json* Find(FieldKey k);
    std::string PathOf(FieldKey k) const;
    void Fail(FieldKey k, std::string message);
    void Expected(FieldKey k, std::string_view what, const nlohmann::json& found);
    bool Number(FieldKey k, const nlohmann::json& j, double& out);
    bool Floats(FieldKey k, const nlohmann::json& j, float* out, size_t n, std::string_view what);
    void ReportUnused(const Frame& f);

    std::string file_;
    ReferenceResolver& resolver_;
    ContentErrors& errors_;
    std::vector<Frame> frames_;
};

// "a string \"ten\"", "the number 3", "an array": what the designer wrote, for messages.
std::string Describe(const nlohmann::json& j);
// A name as messages echo it: whole up to 40 bytes, else its first 37 (not splitting a
// character) and "...", so a huge key or id cannot flood a problem list.
std::string ShortName(std::string_view name);
// "a Ticker", "an IntegerVariable".
std::string WithArticle(std::string_view noun);

}  // namespace Engine::Content
