// The reader works in two passes. The first walks the records once, checking every length
// against the bytes that remain, and keeps a flat table of objects and member values that
// point into the input (no per-record allocation; the tables are reused between calls). The
// second resolves references from the root and builds the store, so forward references,
// shared leaf objects, dangling ids and cycles are all decided in one place.
#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>

#include "framework/storage/Nrbf.h"
#include "framework/storage/NrbfNames.h"
#include "framework/storage/PersistentData.h"

namespace Kestrune::DataStorage::Nrbf {
namespace {

static_assert(std::endian::native == std::endian::little, "the format is little-endian");

using DataTypes::ShortDouble;

// Inline records (structs, strings, arrays inside members) nest; real files need a few levels.
constexpr int kMaxRecordNesting = 2 * kMaxDepth + 16;

const char* PrimitiveName(uint8_t p) {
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

    std::unique_ptr<PersistentData> Run() {
        if (size_ == 0) Fail("the stream is empty");
        if (Byte() != static_cast<uint8_t>(Record::Header))
            Fail("not a serialization stream (missing header record)", 0);
        const int32_t rootId = I32();
        I32();  // header id
        const int32_t major = I32(), minor = I32();
        if (major != 1 || minor != 0)
            Fail("unsupported format version " + std::to_string(major) + "." +
                 std::to_string(minor));
        for (;;) {
            const size_t at = pos_;
            const uint8_t r = Byte();
            if (r == static_cast<uint8_t>(Record::MessageEnd)) break;
            if (r == static_cast<uint8_t>(Record::Library)) {
                ReadLibrary();
                continue;
            }
            if (!ReadObject(r, at, 0))
                Fail("unexpected record type " + std::to_string(r) + " at the top level", at);
        }
        BuildIndex();
        const Obj& root = Find(rootId, 0, "the root object");
        if (root.kind != ObjKind::Class) return nullptr;
        const ClassDef& c = s_.classes[root.cls];
        if (c.name != kPersistentData) {
            CheckKnownClass(root);
            return nullptr;
        }
        auto out = std::make_unique<PersistentData>();
        ConvertPersistentData(Index(rootId), *out, 0);
        return out;
    }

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
    uint32_t Count(std::string_view what, size_t unit = 1) {
        const size_t at = pos_;
        const int32_t n = I32();
        if (n < 0) Fail("negative " + std::string(what) + " " + std::to_string(n), at);
        if (static_cast<size_t>(n) > Remaining() / unit)
            Fail(std::string(what) + " " + std::to_string(n) + " exceeds the " +
                     std::to_string(Remaining()) + " bytes that remain",
                 at);
        return static_cast<uint32_t>(n);
    }
    std::string_view Text() {
        const size_t at = pos_;
        uint32_t len = 0;
        for (int shift = 0;; shift += 7) {
            if (shift > 28) Fail("malformed string length", at);
            const uint8_t b = Byte();
            len |= static_cast<uint32_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) break;
        }
        if (len > Remaining())
            Fail("string length " + std::to_string(len) + " exceeds the " +
                     std::to_string(Remaining()) + " bytes that remain",
                 at);
        std::string_view s(reinterpret_cast<const char*>(p_ + pos_), len);
        pos_ += len;
        return s;
    }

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

    uint32_t AddObject(int32_t id, ObjKind kind, size_t at) {
        Obj o;
        o.id = id;
        o.kind = kind;
        o.offset = at;
        s_.objs.push_back(o);
        const auto index = static_cast<uint32_t>(s_.objs.size() - 1);
        s_.index.emplace_back(id, index);
        return index;
    }

    // Reads one object record (class, string or array) whose type byte was already taken.
    // Returns false for a record type that is not an object.
    bool ReadObject(uint8_t r, size_t at, int nesting) {
        if (nesting > kMaxRecordNesting) Fail("records are nested too deeply", at);
        switch (static_cast<Record>(r)) {
            case Record::ClassWithId: {
                const int32_t id = I32();
                const int32_t meta = I32();
                auto it = s_.metadata.find(meta);
                if (it == s_.metadata.end())
                    Fail("class record refers to metadata of object " + std::to_string(meta) +
                             ", which was not defined before",
                         at);
                ReadMembers(AddObject(id, ObjKind::Class, at), it->second, nesting);
                return true;
            }
            case Record::SystemClassWithMembers:
            case Record::ClassWithMembers:
            case Record::SystemClassWithMembersAndTypes:
            case Record::ClassWithMembersAndTypes:
                ReadClass(static_cast<Record>(r), at, nesting);
                return true;
            case Record::ObjectString: {
                const int32_t id = I32();
                s_.objs[AddObject(id, ObjKind::String, at)].text = Text();
                return true;
            }
            case Record::BinaryArray:
                ReadBinaryArray(at, nesting);
                return true;
            case Record::ArraySingleObject:
            case Record::ArraySingleString: {
                const int32_t id = I32();
                const uint32_t n = Count("array length");
                ReadElements(AddObject(id, ObjKind::ObjectArray, at), n, nesting);
                return true;
            }
            case Record::ArraySinglePrimitive: {
                const int32_t id = I32();
                const int32_t n = I32();
                const uint8_t prim = Byte();
                SkipPrimitives(prim, n, at);
                AddObject(id, ObjKind::PrimitiveArray, at);
                return true;
            }
            default:
                return false;
        }
    }

    void ReadClass(Record r, size_t at, int nesting) {
        const bool typed =
            r == Record::SystemClassWithMembersAndTypes || r == Record::ClassWithMembersAndTypes;
        const bool withLibrary =
            r == Record::ClassWithMembers || r == Record::ClassWithMembersAndTypes;
        const int32_t id = I32();
        ClassDef c;
        c.name = Text();
        c.memberCount = Count("member count");
        c.firstMember = static_cast<uint32_t>(s_.members.size());
        c.typed = typed;
        for (uint32_t i = 0; i < c.memberCount; ++i) s_.members.push_back({Text(), 2, 0});
        if (typed) {
            Need(c.memberCount);
            for (uint32_t i = 0; i < c.memberCount; ++i) {
                const uint8_t t = Byte();
                if (t > static_cast<uint8_t>(BinaryType::PrimitiveArray))
                    Fail("unknown member type code " + std::to_string(t));
                s_.members[c.firstMember + i].binaryType = t;
            }
            for (uint32_t i = 0; i < c.memberCount; ++i) {
                Member& m = s_.members[c.firstMember + i];
                switch (static_cast<BinaryType>(m.binaryType)) {
                    case BinaryType::Primitive:
                    case BinaryType::PrimitiveArray:
                        m.primitive = Byte();
                        if (m.binaryType == 0) CheckRawPrimitive(m.primitive);
                        break;
                    case BinaryType::SystemClass:
                        Text();
                        break;
                    case BinaryType::Class:
                        Text();
                        CheckLibrary(I32(), pos_ - 4);
                        break;
                    default:
                        break;
                }
            }
        }
        if (withLibrary) CheckLibrary(I32(), pos_ - 4);
        s_.classes.push_back(c);
        const auto cls = static_cast<uint32_t>(s_.classes.size() - 1);
        if (!s_.metadata.emplace(id, cls).second)
            Fail("object id " + std::to_string(id) + " is defined twice", at);
        ReadMembers(AddObject(id, ObjKind::Class, at), cls, nesting);
    }

    void ReadMembers(uint32_t obj, uint32_t cls, int nesting) {
        const ClassDef c = s_.classes[cls];
        const uint32_t first = ReserveValues(c.memberCount);
        s_.objs[obj].cls = cls;
        s_.objs[obj].firstVal = first;
        s_.objs[obj].valCount = c.memberCount;
        for (uint32_t i = 0; i < c.memberCount; ++i) {
            const Member m = s_.members[c.firstMember + i];
            Val v;
            if (c.typed && m.binaryType == static_cast<uint8_t>(BinaryType::Primitive)) {
                v = ReadRawPrimitive(m.primitive);
            } else {
                v = ReadValue(nesting, false);
            }
            s_.vals[first + i] = v;
        }
    }

    void ReadBinaryArray(size_t at, int nesting) {
        const int32_t id = I32();
        const uint8_t shape = Byte();
        const int32_t rank = I32();
        if (shape != 0 || rank != 1)
            Fail("only single-dimensional arrays are supported (shape " + std::to_string(shape) +
                     ", rank " + std::to_string(rank) + ")",
                 at);
        const int32_t length = I32();
        const uint8_t type = Byte();
        if (type > static_cast<uint8_t>(BinaryType::PrimitiveArray))
            Fail("unknown array element type code " + std::to_string(type), at);
        uint8_t prim = 0;
        switch (static_cast<BinaryType>(type)) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                prim = Byte();
                break;
            case BinaryType::SystemClass:
                Text();
                break;
            case BinaryType::Class:
                Text();
                CheckLibrary(I32(), pos_ - 4);
                break;
            default:
                break;
        }
        if (type == static_cast<uint8_t>(BinaryType::Primitive)) {
            SkipPrimitives(prim, length, at);
            AddObject(id, ObjKind::PrimitiveArray, at);
            return;
        }
        if (length < 0 || static_cast<size_t>(length) > Remaining())
            Fail("array length " + std::to_string(length) + " exceeds the " +
                     std::to_string(Remaining()) + " bytes that remain",
                 at);
        ReadElements(AddObject(id, ObjKind::ObjectArray, at), static_cast<uint32_t>(length),
                     nesting);
    }

    void ReadElements(uint32_t obj, uint32_t n, int nesting) {
        const uint32_t first = ReserveValues(n);
        s_.objs[obj].firstVal = first;
        s_.objs[obj].valCount = n;
        for (uint32_t i = 0; i < n;) {
            const Val v = ReadValue(nesting, true);
            if (v.kind == ValKind::NullRun) {
                if (v.count == 0 || v.count > n - i) Fail("null run overruns its array");
                i += v.count;  // slots are already null
            } else {
                s_.vals[first + i++] = v;
            }
        }
    }

    // A member or element value given as a record.
    Val ReadValue(int nesting, bool inArray) {
        for (;;) {
            const size_t at = pos_;
            const uint8_t r = Byte();
            Val v;
            switch (static_cast<Record>(r)) {
                case Record::Library:
                    ReadLibrary();
                    continue;
                case Record::ObjectNull:
                    return v;
                case Record::ObjectNullMultiple256:
                case Record::ObjectNullMultiple:
                    if (!inArray) Fail("a run of nulls outside an array", at);
                    v.kind = ValKind::NullRun;
                    v.count = r == static_cast<uint8_t>(Record::ObjectNullMultiple256)
                                  ? Byte()
                                  : static_cast<uint32_t>(I32());
                    return v;
                case Record::MemberPrimitiveTyped: {
                    const uint8_t prim = Byte();
                    CheckRawPrimitive(prim);
                    return ReadRawPrimitive(prim);
                }
                case Record::MemberReference:
                    v.kind = ValKind::Ref;
                    v.ref = I32();
                    return v;
                default: {
                    const size_t objectsBefore = s_.objs.size();
                    if (!ReadObject(r, at, nesting + 1))
                        Fail("unexpected record type " + std::to_string(r) + " in a value", at);
                    v.kind = ValKind::Ref;
                    v.ref = s_.objs[objectsBefore].id;
                    return v;
                }
            }
        }
    }

    void CheckRawPrimitive(uint8_t prim) {
        if (prim == 0 || prim == 4 || prim == static_cast<uint8_t>(Primitive::Null) ||
            prim > static_cast<uint8_t>(Primitive::String))
            Fail("unknown primitive type code " + std::to_string(prim));
        if (prim == static_cast<uint8_t>(Primitive::String))
            Fail("a string given as a primitive value");
    }

    static size_t FixedSize(uint8_t prim) {
        switch (static_cast<Primitive>(prim)) {
            case Primitive::Boolean:
            case Primitive::Byte:
            case Primitive::SByte:
                return 1;
            case Primitive::Int16:
            case Primitive::UInt16:
                return 2;
            case Primitive::Int32:
            case Primitive::UInt32:
            case Primitive::Single:
                return 4;
            case Primitive::Int64:
            case Primitive::UInt64:
            case Primitive::Double:
            case Primitive::TimeSpan:
            case Primitive::DateTime:
                return 8;
            default:
                return 0;  // variable: Char (UTF-8), Decimal (text)
        }
    }

    Val ReadRawPrimitive(uint8_t prim) {
        Val v;
        v.kind = ValKind::Prim;
        v.primitive = prim;
        switch (static_cast<Primitive>(prim)) {
            case Primitive::Boolean:
                v.u.b = Byte() != 0;
                return v;
            case Primitive::Int32:
                v.u.i = I32();
                return v;
            case Primitive::Int64:
                v.u.l = Raw<int64_t>();
                return v;
            case Primitive::Single:
                v.u.f = Raw<float>();
                return v;
            case Primitive::Double:
                v.u.d = Raw<double>();
                return v;
            case Primitive::Char: {
                const uint8_t lead = Byte();
                const size_t extra = lead < 0x80 ? 0 : lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : 1;
                Need(extra);
                pos_ += extra;
                return v;
            }
            case Primitive::Decimal:
                Text();
                return v;
            default: {
                const size_t n = FixedSize(prim);
                if (n == 0) Fail("unknown primitive type code " + std::to_string(prim));
                Need(n);
                pos_ += n;
                return v;
            }
        }
    }

    void SkipPrimitives(uint8_t prim, int32_t length, size_t at) {
        CheckRawPrimitive(prim);
        if (length < 0) Fail("negative array length " + std::to_string(length), at);
        const size_t unit = FixedSize(prim);
        if (unit != 0) {
            if (static_cast<size_t>(length) > Remaining() / unit)
                Fail("array length " + std::to_string(length) + " exceeds the " +
                         std::to_string(Remaining()) + " bytes that remain",
                     at);
            pos_ += unit * static_cast<size_t>(length);
            return;
        }
        if (static_cast<size_t>(length) > Remaining())
            Fail("array length " + std::to_string(length) + " exceeds the bytes that remain", at);
        for (int32_t i = 0; i < length; ++i) ReadRawPrimitive(prim);
    }

    // ---- resolution ----
    void BuildIndex() {
        auto& ix = s_.index;
        if (ix.empty()) return;
        int64_t lo = ix[0].first, hi = ix[0].first;
        for (const auto& [id, obj] : ix) {
            lo = std::min<int64_t>(lo, id);
            hi = std::max<int64_t>(hi, id);
        }
        // A dense table when the ids allow one at a size bounded by the object count.
        if (hi - lo < 4 * static_cast<int64_t>(ix.size()) + 16) {
            dense_ = true;
            denseBase_ = lo;
            s_.dense.assign(static_cast<size_t>(hi - lo + 1), UINT32_MAX);
            for (const auto& [id, obj] : ix) {
                uint32_t& slot = s_.dense[static_cast<size_t>(id - lo)];
                if (slot != UINT32_MAX)
                    Fail("object id " + std::to_string(id) + " is defined twice",
                         s_.objs[obj].offset);
                slot = obj;
            }
            return;
        }
        std::sort(ix.begin(), ix.end());
        for (size_t i = 1; i < ix.size(); ++i)
            if (ix[i].first == ix[i - 1].first)
                Fail("object id " + std::to_string(ix[i].first) + " is defined twice",
                     s_.objs[ix[i].second].offset);
    }

    uint32_t Index(int32_t id) const {
        if (dense_) {
            const int64_t at = static_cast<int64_t>(id) - denseBase_;
            if (at < 0 || at >= static_cast<int64_t>(s_.dense.size())) return UINT32_MAX;
            return s_.dense[static_cast<size_t>(at)];
        }
        auto it =
            std::lower_bound(s_.index.begin(), s_.index.end(), std::pair<int32_t, uint32_t>{id, 0});
        if (it == s_.index.end() || it->first != id) return UINT32_MAX;
        return it->second;
    }

    const Obj& Find(int32_t id, size_t at, std::string_view what) {
        const uint32_t i = Index(id);
        if (i == UINT32_MAX)
            Fail(std::string(what) + " refers to object " + std::to_string(id) +
                     ", which the stream does not contain",
                 at);
        return s_.objs[i];
    }

    std::string_view ClassName(const Obj& o) const { return s_.classes[o.cls].name; }

    // The member of a class object by name, or null.
    const Val* MemberVal(const Obj& o, std::string_view name) const {
        const ClassDef& c = s_.classes[o.cls];
        for (uint32_t i = 0; i < c.memberCount; ++i)
            if (s_.members[c.firstMember + i].name == name) return &s_.vals[o.firstVal + i];
        return nullptr;
    }

    const Val& RequireMember(const Obj& o, std::string_view name) {
        const Val* v = MemberVal(o, name);
        if (!v)
            Fail(std::string(ClassName(o)) + " has no member '" + std::string(name) + "'",
                 o.offset);
        return *v;
    }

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

    static std::string Describe(const Val& v) {
        switch (v.kind) {
            case ValKind::Null:
            case ValKind::NullRun:
                return "null";
            case ValKind::Prim:
                return PrimitiveName(v.primitive);
            case ValKind::Ref:
                return "an object";
        }
        return "?";
    }

    static bool IsEnumShape(const ClassDef& c, const std::vector<Member>& members) {
        return c.memberCount == 1 && members[c.firstMember].name == kEnumMember;
    }

    bool IsDictionary(std::string_view name) const {
        return name.starts_with(kDictionaryPrefix) && name.find(kObjectArg) != name.npos;
    }

    // A root of a type we know but that is not a store reads as no data; an unknown one is an
    // error naming it.
    void CheckKnownClass(const Obj& o) {
        const ClassDef& c = s_.classes[o.cls];
        if (c.name == kShortDouble || c.name == kSVector2 || c.name == kSVector3 ||
            IsDictionary(c.name) || IsEnumShape(c, s_.members))
            return;
        Fail("unknown type '" + std::string(c.name) + "'", o.offset);
    }

    void Enter(Obj& o) {
        if (o.state == 1) Fail("reference cycle through object " + std::to_string(o.id), o.offset);
        if (o.state == 2)
            Fail("dictionary object " + std::to_string(o.id) + " is shared by two owners",
                 o.offset);
        o.state = 1;
    }

    void ConvertPersistentData(uint32_t index, PersistentData& out, int depth) {
        if (depth >= kMaxDepth)
            Fail("child dictionaries are nested deeper than " + std::to_string(kMaxDepth) +
                     " levels",
                 s_.objs[index].offset);
        Enter(s_.objs[index]);
        const Obj pd = s_.objs[index];
        const Val* data = MemberVal(pd, kDataMember);
        if (!data) data = MemberVal(pd, kDataMemberPlain);
        if (!data)
            Fail("PersistentData has no member '" + std::string(kDataMember) + "'", pd.offset);
        if (data->kind == ValKind::Ref) {
            const uint32_t d = Index(data->ref);
            if (d == UINT32_MAX) Find(data->ref, pd.offset, "PersistentData.data");
            ConvertDictionary(d, out, depth);
        } else if (data->kind != ValKind::Null) {
            Fail("PersistentData.data holds " + Describe(*data) + ", expected a dictionary",
                 pd.offset);
        }
        s_.objs[index].state = 2;
    }

    void ConvertDictionary(uint32_t index, PersistentData& out, int depth) {
        Obj& dict = s_.objs[index];
        if (dict.kind != ObjKind::Class || !IsDictionary(ClassName(dict)))
            Fail("PersistentData.data is not a string-keyed dictionary of objects", dict.offset);
        Enter(dict);
        const Obj d = dict;
        PrimitiveMember<int32_t>(d, "Version", Primitive::Int32);
        const int32_t hashSize = PrimitiveMember<int32_t>(d, "HashSize", Primitive::Int32);
        const Val& comparer = RequireMember(d, "Comparer");
        if (comparer.kind == ValKind::Ref) Find(comparer.ref, d.offset, "Dictionary.Comparer");
        const Val* pairs = MemberVal(d, "KeyValuePairs");
        // As the platform's dictionary does: a zero bucket count means no entries at all.
        if (hashSize != 0 && pairs && pairs->kind == ValKind::Ref) {
            const Obj& array = Find(pairs->ref, d.offset, "Dictionary.KeyValuePairs");
            if (array.kind != ObjKind::ObjectArray)
                Fail("Dictionary.KeyValuePairs is not an array of pairs", array.offset);
            ConvertPairs(array, out, depth);
        } else if (pairs && pairs->kind == ValKind::Prim) {
            Fail("Dictionary.KeyValuePairs holds " + Describe(*pairs), d.offset);
        }
        s_.objs[index].state = 2;
    }

    void ConvertPairs(const Obj array, PersistentData& out, int depth) {
        out.data.reserve(array.valCount);
        for (uint32_t i = 0; i < array.valCount; ++i) {
            const Val v = s_.vals[array.firstVal + i];
            if (v.kind != ValKind::Ref) Fail("a dictionary entry is " + Describe(v), array.offset);
            const Obj& pair = Find(v.ref, array.offset, "a dictionary entry");
            if (pair.kind != ObjKind::Class || !ClassName(pair).starts_with(kPairPrefix))
                Fail("a dictionary entry is not a key/value pair", pair.offset);
            const Val& key = RequireMember(pair, "key");
            const Val& value = RequireMember(pair, "value");
            if (key.kind != ValKind::Ref) Fail("a dictionary key is " + Describe(key), pair.offset);
            const Obj& keyObj = Find(key.ref, pair.offset, "a dictionary key");
            if (keyObj.kind != ObjKind::String)
                Fail("a dictionary key is not a string", pair.offset);
            auto [slot, added] = out.data.try_emplace(std::string(TakeText(keyObj)));
            if (!added) Fail("the key '" + slot->first + "' appears twice", pair.offset);
            slot->second = ConvertValue(value, pair.offset, slot->first, depth);
        }
    }

    // Text copied into the store is charged to a budget proportional to the input, so that
    // many references to one long string (or enum type name) cannot multiply it.
    std::string_view Charge(std::string_view text, size_t at) {
        if (text.size() > textBudget_) Fail("shared strings expand beyond any real save file", at);
        textBudget_ -= text.size();
        return text;
    }
    std::string_view TakeText(const Obj& s) { return Charge(s.text, s.offset); }

    std::any ConvertValue(const Val& v, size_t at, const std::string& key, int depth) {
        switch (v.kind) {
            case ValKind::Null:
            case ValKind::NullRun:
                return {};
            case ValKind::Prim:
                switch (static_cast<Primitive>(v.primitive)) {
                    case Primitive::Boolean:
                        return v.u.b != 0;
                    case Primitive::Int32:
                        return v.u.i;
                    case Primitive::Int64:
                        return v.u.l;
                    case Primitive::Single:
                        return v.u.f;
                    case Primitive::Double:
                        return v.u.d;
                    default:
                        Fail("the value of '" + key + "' is a " + PrimitiveName(v.primitive) +
                                 ", which a store cannot hold",
                             at);
                }
            case ValKind::Ref:
                break;
        }
        const uint32_t index = Index(v.ref);
        if (index == UINT32_MAX) Find(v.ref, at, "the value of '" + key + "'");
        const Obj& o = s_.objs[index];
        switch (o.kind) {
            case ObjKind::String:
                return std::string(TakeText(o));
            case ObjKind::ObjectArray:
            case ObjKind::PrimitiveArray:
                Fail("the value of '" + key + "' is an array, which a store cannot hold", o.offset);
            case ObjKind::Class:
                break;
        }
        const ClassDef& c = s_.classes[o.cls];
        if (c.name == kShortDouble)
            return ShortDouble(PrimitiveMember<double>(o, "value", Primitive::Double));
        if (c.name == kSVector2)
            return SVector2(PrimitiveMember<float>(o, "x", Primitive::Single),
                            PrimitiveMember<float>(o, "y", Primitive::Single));
        if (c.name == kSVector3)
            return SVector3(PrimitiveMember<float>(o, "x", Primitive::Single),
                            PrimitiveMember<float>(o, "y", Primitive::Single),
                            PrimitiveMember<float>(o, "z", Primitive::Single));
        if (c.name == kPersistentData) {
            PersistentData child;
            ConvertPersistentData(index, child, depth + 1);
            return child;
        }
        if (IsEnumShape(c, s_.members))
            return EnumValue{std::string(Charge(c.name, o.offset)),
                             PrimitiveMember<int32_t>(o, kEnumMember, Primitive::Int32)};
        Fail("unknown type '" + std::string(c.name) + "' (value of '" + key + "')", o.offset);
    }

    const uint8_t* p_;
    size_t size_;
    size_t pos_ = 0;
    size_t textBudget_;
    bool dense_ = false;
    int64_t denseBase_ = 0;
    Scratch& s_;
};

}  // namespace

std::unique_ptr<PersistentData> Deserialize(std::span<const uint8_t> bytes) {
    thread_local Scratch scratch;
    return Reader(bytes, scratch).Run();
}

}  // namespace Kestrune::DataStorage::Nrbf
