// The save-file reader's internals, shared by its two passes: NrbfReader.cpp walks the
// records into flat tables, NrbfGraph.cpp resolves references and builds the store.
#pragma once

#include <algorithm>
#include <any>
#include <bit>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/storage/Nrbf.h"
#include "framework/storage/NrbfNames.h"
#include "framework/storage/PersistentData.h"

namespace Kestrune::DataStorage::Nrbf::Reading {

static_assert(std::endian::native == std::endian::little, "the format is little-endian");

using DataTypes::ShortDouble;

// Inline records (structs, strings, arrays inside members) nest; real files need a few levels.
constexpr int kMaxRecordNesting = 2 * kMaxDepth + 16;

inline const char* PrimitiveName(uint8_t p) {
    static const char* names[] = {"?",       "Boolean", "Byte",     "Char",     "?",
                                  "Decimal", "Double",  "Int16",    "Int32",    "Int64",
                                  "SByte",   "Single",  "TimeSpan", "DateTime", "UInt16",
                                  "UInt32",  "UInt64",  "Null",     "String"};
    return p < std::size(names) ? names[p] : "?";
}

struct Member {
    std::string_view name;
    uint8_t binaryType = static_cast<uint8_t>(BinaryType::Object);
    uint8_t primitive = 0;
};

struct ClassDef {
    std::string_view name;
    uint32_t firstMember = 0;
    uint32_t memberCount = 0;
    bool typed = false;
};

enum class ValKind : uint8_t { Null, NullRun, Prim, Ref };

struct Val {
    ValKind kind = ValKind::Null;
    uint8_t primitive = 0;
    uint32_t count = 0;  // NullRun length
    int32_t ref = 0;
    union {
        uint8_t b;
        int32_t i;
        int64_t l;
        float f;
        double d;
    } u{};
};

enum class ObjKind : uint8_t { Class, ObjectArray, PrimitiveArray, String };

struct Obj {
    int32_t id = 0;
    ObjKind kind = ObjKind::Class;
    uint8_t state = 0;  // conversion: 0 untouched, 1 in progress, 2 done
    uint32_t cls = 0;
    uint32_t firstVal = 0;
    uint32_t valCount = 0;
    std::string_view text;
    size_t offset = 0;
};

// Tables kept between calls so a steady stream of loads allocates only the resulting stores.
struct Scratch {
    std::vector<Member> members;
    std::vector<ClassDef> classes;
    std::unordered_map<int32_t, uint32_t> metadata;  // defining object id -> class
    std::vector<int32_t> libraries;
    std::vector<Val> vals;
    std::vector<Obj> objs;
    std::vector<std::pair<int32_t, uint32_t>> index;  // object id -> obj, sorted after parsing
    // Writers number objects densely; then id - denseBase indexes this table directly.
    std::vector<uint32_t> dense;
    void Clear() {
        members.clear();
        classes.clear();
        metadata.clear();
        libraries.clear();
        vals.clear();
        objs.clear();
        index.clear();
        dense.clear();
    }
};

class Reader {
public:
    Reader(std::span<const uint8_t> bytes, Scratch& s)
        : p_(bytes.data()), size_(bytes.size()), s_(s) {
        s_.Clear();
        textBudget_ = 4 * size_ + (1u << 20);
    }

    std::unique_ptr<PersistentData> Run();

private:
    // ---- failure ----
    [[noreturn]] void Fail(const std::string& message) { Fail(message, pos_); }
    [[noreturn]] void Fail(const std::string& message, size_t at) {
        throw NrbfError(message, "at byte " + std::to_string(at));
    }
    [[noreturn]] void Truncated() { Fail("the stream ends too early (truncated file)", size_); }

    // ---- bytes ----
    size_t Remaining() const { return size_ - pos_; }
    void Need(size_t n) {
        if (n > Remaining()) Truncated();
    }
    uint8_t Byte() {
        Need(1);
        return p_[pos_++];
    }
    template <class T>
    T Raw() {
        Need(sizeof(T));
        T v;
        std::memcpy(&v, p_ + pos_, sizeof v);
        pos_ += sizeof v;
        return v;
    }
    int32_t I32() { return Raw<int32_t>(); }
    // A count that must fit in what remains, each counted item taking at least `unit` bytes.
    uint32_t Count(std::string_view what, size_t unit = 1);
    std::string_view Text();

    // ---- records ----
    void ReadLibrary() {
        const int32_t id = I32();
        Text();
        s_.libraries.push_back(id);
    }
    void CheckLibrary(int32_t id, size_t at) {
        if (std::find(s_.libraries.begin(), s_.libraries.end(), id) == s_.libraries.end())
            Fail("class record names library " + std::to_string(id) +
                     ", which no library record defined",
                 at);
    }

    // Value slots are reserved before their bytes are read; every slot that is not part of a
    // run of nulls costs at least one byte, so more slots than bytes means a hostile stream
    // (nested declarations would otherwise multiply their counts).
    uint32_t ReserveValues(uint32_t n) {
        const size_t first = s_.vals.size();
        if (first + n > size_ + 4096) Fail("the stream declares more values than it holds");
        s_.vals.resize(first + n);
        return static_cast<uint32_t>(first);
    }

    uint32_t AddObject(int32_t id, ObjKind kind, size_t at);

    // Reads one object record (class, string or array) whose type byte was already taken.
    // Returns false for a record type that is not an object.
    bool ReadObject(uint8_t r, size_t at, int nesting);

    void ReadClass(Record r, size_t at, int nesting);

    void ReadMembers(uint32_t obj, uint32_t cls, int nesting);

    void ReadBinaryArray(size_t at, int nesting);

    void ReadElements(uint32_t obj, uint32_t n, int nesting);

    // A member or element value given as a record.
    Val ReadValue(int nesting, bool inArray);

    void CheckRawPrimitive(uint8_t prim);

    static size_t FixedSize(uint8_t prim);

    Val ReadRawPrimitive(uint8_t prim);

    void SkipPrimitives(uint8_t prim, int32_t length, size_t at);

    // ---- resolution ----
    void BuildIndex();

    uint32_t Index(int32_t id) const;

    const Obj& Find(int32_t id, size_t at, std::string_view what);

    std::string_view ClassName(const Obj& o) const { return s_.classes[o.cls].name; }

    // The member of a class object by name, or null.
    const Val* MemberVal(const Obj& o, std::string_view name) const {
        const ClassDef& c = s_.classes[o.cls];
        for (uint32_t i = 0; i < c.memberCount; ++i)
            if (s_.members[c.firstMember + i].name == name) return &s_.vals[o.firstVal + i];
        return nullptr;
    }

    const Val& RequireMember(const Obj& o, std::string_view name);

    template <class T>
    T PrimitiveMember(const Obj& o, std::string_view name, Primitive type) {
        const Val& v = RequireMember(o, name);
        if (v.kind != ValKind::Prim || v.primitive != static_cast<uint8_t>(type))
            Fail(std::string(ClassName(o)) + "." + std::string(name) + " holds " + Describe(v) +
                     ", expected " + PrimitiveName(static_cast<uint8_t>(type)),
                 o.offset);
        if constexpr (std::is_same_v<T, int32_t>) return v.u.i;
        if constexpr (std::is_same_v<T, float>) return v.u.f;
        if constexpr (std::is_same_v<T, double>) return v.u.d;
    }

    static std::string Describe(const Val& v);

    static bool IsEnumShape(const ClassDef& c, const std::vector<Member>& members) {
        return c.memberCount == 1 && members[c.firstMember].name == kEnumMember;
    }

    bool IsDictionary(std::string_view name) const {
        return name.starts_with(kDictionaryPrefix) && name.find(kObjectArg) != name.npos;
    }

    // A root of a type we know but that is not a store reads as no data; an unknown one is an
    // error naming it.
    void CheckKnownClass(const Obj& o);

    void Enter(Obj& o);

    void ConvertPersistentData(uint32_t index, PersistentData& out, int depth);

    void ConvertDictionary(uint32_t index, PersistentData& out, int depth);

    void ConvertPairs(const Obj array, PersistentData& out, int depth);

    // Text copied into the store is charged to a budget proportional to the input, so that
    // many references to one long string (or enum type name) cannot multiply it.
    std::string_view Charge(std::string_view text, size_t at) {
        if (text.size() > textBudget_) Fail("shared strings expand beyond any real save file", at);
        textBudget_ -= text.size();
        return text;
    }
    std::string_view TakeText(const Obj& s) { return Charge(s.text, s.offset); }

    std::any ConvertValue(const Val& v, size_t at, const std::string& key, int depth);

    const uint8_t* p_;
    size_t size_;
    size_t pos_ = 0;
    size_t textBudget_;
    bool dense_ = false;
    int64_t denseBase_ = 0;
    Scratch& s_;
};

}  // namespace Kestrune::DataStorage::Nrbf::Reading
