// The writer lays the graph out as the platform's own serializer does: the root record, then
// every referenced object in first-reference order (a FIFO), class metadata written once per
// type and reused through ClassWithId records. Everything goes to memory first, so a value
// that cannot be stored fails before the caller touches a file.
#include <bit>
#include <cstring>
#include <deque>
#include <map>
#include <string_view>
#include <utility>

#include "framework/storage/Nrbf.h"
#include "framework/storage/NrbfNames.h"
#include "framework/storage/PersistentData.h"

namespace Kestrune::DataStorage::Nrbf {
namespace {

// Turns a tree of stores into one stream appended to the caller's vector. Run writes the root and
// then drains pending_: a record that mentions another object gives it an id, writes a reference
// and queues it, so nested stores do not deepen the call stack. Queue entries point into the
// source tree, which must therefore stay unchanged until Serialize returns. Header and pairMeta_
// remember which object first carried a type's definition. Raw copies numbers straight from
// memory, which is why the byte order is asserted.
static_assert(std::endian::native == std::endian::little, "the format is little-endian");

using DataTypes::ShortDouble;

// Bucket counts a hash dictionary of the platform uses; the reader only needs one at least as
// large as the entry count.
int32_t BucketCount(size_t n) {
    // The first entry not below n is taken: 12 entries give 17, and exactly 17 also give 17. Above
    // the last entry, 400000 gives 400001.
    static const int32_t primes[] = {
        3,     7,     11,    17,    23,     29,     37,     47,     59,     71,     89,
        107,   131,   163,   197,   239,    293,    353,    431,    521,    631,    761,
        919,   1103,  1327,  1597,  1931,   2333,   2801,   3371,   4049,   4861,   5839,
        7013,  8419,  10103, 12143, 14591,  17519,  21023,  25229,  30293,  36353,  43627,
        52361, 62851, 75431, 90523, 108631, 130363, 156437, 187751, 225307, 270371, 324449};
    for (int32_t p : primes)
        if (static_cast<size_t>(p) >= n) return p;
    // Beyond the table any odd count not below n serves.
    return static_cast<int32_t>(n | 1);
}

// Good for a single stream: the id counter, known definitions and queue all carry over from record
// to record, and Serialize makes a new one each time.
class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}

    void Run(const PersistentData& root) {
        U8(Record::Header);
        I32(1);   // root id
        I32(-1);  // header id
        I32(1);   // major version
        I32(0);   // minor version
        // Must come before the root, because class records cite this library by its id and the
        // reader accepts only libraries already defined.
        U8(Record::Library);
        I32(kLibrary);
        Text(kLibraryName);
        WritePersistentData(root, kRootId, "", 0);
        while (!pending_.empty()) {
            // Copied out before the pop, which destroys the entry; WritePending also appends to
            // this same queue.
            Pending p = pending_.front();
            pending_.pop_front();
            WritePending(p);
        }
        U8(Record::MessageEnd);
    }

private:
    // Chooses how a queued object is written and also forms part of the metadata key. Pairs does
    // double duty: in that key it marks the dictionary layout that has a pair array.
    enum class Kind { Dictionary, Comparer, Pairs, Child, ShortDouble, SVector2, SVector3, Enum };
    struct Pending {
        Kind kind;
        int32_t id;
        // Not owned. It points at a store or at a value held inside one, and is null for the
        // comparer.
        const void* object;
        std::string path;  // key path, for error messages
        // Counts stores below the root, which is 0; a store's dictionary and pairs share its
        // depth.
        int depth;
    };

    static constexpr int32_t kRootId = 1;
    static constexpr int32_t kLibrary = 2;

    void U8(uint8_t v) { out_.push_back(v); }
    void U8(Record r) { out_.push_back(static_cast<uint8_t>(r)); }
    void U8(BinaryType t) { out_.push_back(static_cast<uint8_t>(t)); }
    void U8(Primitive t) { out_.push_back(static_cast<uint8_t>(t)); }
    // Writes exactly sizeof v bytes, so the argument's type fixes the width of the field. A bool
    // is therefore passed as uint8_t.
    template <class T>
    void Raw(T v) {
        const size_t at = out_.size();
        out_.resize(at + sizeof v);
        std::memcpy(out_.data() + at, &v, sizeof v);
    }
    void I32(int32_t v) { Raw(v); }
    void Text(std::string_view s) {
        // 7-bit length prefix, then the UTF-8 bytes.
        uint32_t n = static_cast<uint32_t>(s.size());
        // Emits the low seven bits first and sets the high bit while more follow: 300 becomes AC
        // 02. An empty string is a single zero byte.
        while (n >= 0x80) {
            U8(static_cast<uint8_t>(n | 0x80));
            n >>= 7;
        }
        U8(static_cast<uint8_t>(n));
        out_.insert(out_.end(), s.begin(), s.end());
    }

    int32_t NewId() { return nextId_++; }
    // Fixes the id now and writes the object later, so the caller can refer to it at once. In a
    // root with entries the dictionary gets 3, the comparer 4 and the pair array 5; the first pair
    // is then 6 and its key string 7.
    int32_t Defer(Kind kind, const void* object, std::string path, int depth) {
        const int32_t id = NewId();
        pending_.push_back({kind, id, object, std::move(path), depth});
        return id;
    }
    void Reference(int32_t id) {
        U8(Record::MemberReference);
        I32(id);
    }

    // The first record of a type carries its members and their types; later ones point back.
    // Definitions are told apart by what they describe as well as by name, so an enumeration
    // named like one of the store's own types never borrows that type's members. Returns true
    // when the caller must write the full definition.
    bool Header(Kind kind, std::string_view type, int32_t id) {
        // try_emplace leaves an existing entry alone, so it->second stays the id of the first
        // object of the type. For later objects the short record is complete here and the caller
        // adds only the values.
        auto [it, fresh] = metadata_.try_emplace({kind, std::string(type)}, id);
        if (!fresh) {
            U8(Record::ClassWithId);
            I32(id);
            I32(it->second);
        }
        return fresh;
    }

    // An enumeration whose name the reader would take for another type cannot be stored.
    static void CheckEnumName(const EnumValue& e, const std::string& where) {
        const std::string_view n = e.typeName;
        // Quotes at most 200 characters of the name, which keeps the message short however long
        // the name is.
        if (!EnumNameAllowed(n))
            throw NrbfError("an enumeration cannot be named '" + std::string(n.substr(0, 200)) +
                                "': the name is empty or taken by a type of the save file",
                            where);
    }

    void WritePersistentData(const PersistentData& pd, int32_t id, const std::string& path,
                             int depth) {
        // Root and children share one kind, so any child refers back to the definition written
        // with the root, id 1.
        if (Header(Kind::Child, kPersistentData, id)) {
            U8(Record::ClassWithMembersAndTypes);
            I32(id);
            Text(kPersistentData);
            I32(1);
            Text(kDataMember);
            U8(BinaryType::SystemClass);
            Text(kDictionary);
            I32(kLibrary);
        }
        // The record's only member value. The same store is queued again under another kind, and
        // its contents are written when that entry's turn comes.
        Reference(Defer(Kind::Dictionary, &pd, path, depth));
    }

    void WriteDictionary(const Pending& p) {
        const auto& pd = *static_cast<const PersistentData*>(p.object);
        // An empty store has a dictionary of three members and no pair array; a filled one has
        // four. Values written below must match the layout chosen here.
        const bool hasPairs = !pd.data.empty();
        // The two member layouts of the dictionary are two definitions.
        if (Header(hasPairs ? Kind::Pairs : Kind::Dictionary, kDictionary, p.id)) {
            U8(Record::SystemClassWithMembersAndTypes);
            I32(p.id);
            Text(kDictionary);
            I32(hasPairs ? 4 : 3);
            Text("Version");
            Text("Comparer");
            Text("HashSize");
            if (hasPairs) Text("KeyValuePairs");
            // Names, type codes and type details are three parallel lists, and the optional fourth
            // member has to appear in all of them or in none.
            U8(BinaryType::Primitive);
            U8(BinaryType::SystemClass);
            U8(BinaryType::Primitive);
            if (hasPairs) U8(BinaryType::SystemClass);
            U8(Primitive::Int32);
            Text(kComparer);
            U8(Primitive::Int32);
            if (hasPairs) Text(kPairArray);
        }
        // Version and HashSize are declared primitive, so they go out as bare integers, while the
        // two object members need reference records.
        I32(static_cast<int32_t>(pd.data.size()));  // Version: one change per entry
        // All dictionaries share one comparer object, queued by the first of them. Ids handed out
        // start at 3, so 0 can mean that none exists yet.
        if (comparerId_ == 0) comparerId_ = Defer(Kind::Comparer, nullptr, {}, p.depth);
        Reference(comparerId_);
        I32(hasPairs ? BucketCount(pd.data.size()) : 0);
        if (hasPairs) Reference(Defer(Kind::Pairs, &pd, p.path, p.depth));
    }

    // Writes the pairs inline as elements of the array and not through the queue. The length given
    // up front must equal the number of pair records that follow.
    void WritePairs(const Pending& p) {
        const auto& pd = *static_cast<const PersistentData*>(p.object);
        U8(Record::BinaryArray);
        I32(p.id);
        U8(0);  // single-dimensional
        I32(1);
        I32(static_cast<int32_t>(pd.data.size()));
        U8(BinaryType::SystemClass);
        Text(kPair);
        for (const auto& [key, value] : pd.data) {
            const int32_t id = NewId();
            // One pair definition serves every array of the stream.
            if (pairMeta_ == 0) {
                // Set by the first pair in the stream and used by all later ones, including those
                // of other stores. Pairs keep their definition here and do not go through Header.
                pairMeta_ = id;
                U8(Record::SystemClassWithMembersAndTypes);
                I32(id);
                Text(kPair);
                I32(2);
                Text("key");
                Text("value");
                U8(BinaryType::String);
                // Declared as Object because values differ in type from pair to pair, so each
                // value must carry a record that tells its own type.
                U8(BinaryType::Object);
            } else {
                U8(Record::ClassWithId);
                I32(id);
                I32(pairMeta_);
            }
            String(key);
            Value(value, p.path, key, p.depth);
        }
    }

    // Each string gets a record and an id of its own; equal strings are written again and not
    // shared.
    void String(std::string_view s) {
        U8(Record::ObjectString);
        I32(NewId());
        Text(s);
    }

    // Puts the type code in front of the bare bytes, as an Object member needs: the Int32 value 5
    // becomes 08 08 05 00 00 00.
    template <class T>
    void PrimitiveValue(Primitive type, T v) {
        U8(Record::MemberPrimitiveTyped);
        U8(type);
        Raw(v);
    }

    static std::string Join(const std::string& parent, std::string_view key) {
        // Keys directly under the root have no leading slash: `a` stays `a`, and `b` inside it
        // becomes `a/b`.
        return parent.empty() ? std::string(key) : parent + "/" + std::string(key);
    }

    // Leaf objects carry no path: errors are raised here, where parent and key are known.
    void Value(const std::any& v, const std::string& parent, std::string_view key, int depth) {
        if (!v.has_value()) return U8(Record::ObjectNull);
        // any_cast matches the exact stored type without conversion, so an unsigned or a const
        // char* value passes every test here and reaches the throw at the end.
        if (auto* x = std::any_cast<bool>(&v))
            return PrimitiveValue(Primitive::Boolean, uint8_t(*x));
        if (auto* x = std::any_cast<int32_t>(&v)) return PrimitiveValue(Primitive::Int32, *x);
        if (auto* x = std::any_cast<int64_t>(&v)) return PrimitiveValue(Primitive::Int64, *x);
        if (auto* x = std::any_cast<float>(&v)) return PrimitiveValue(Primitive::Single, *x);
        if (auto* x = std::any_cast<double>(&v)) return PrimitiveValue(Primitive::Double, *x);
        if (auto* x = std::any_cast<std::string>(&v)) return String(*x);
        // Queues a pointer to the value inside the std::any, not a copy.
        if (auto* x = std::any_cast<ShortDouble>(&v))
            return Reference(Defer(Kind::ShortDouble, x, {}, depth));
        if (auto* x = std::any_cast<SVector2>(&v))
            return Reference(Defer(Kind::SVector2, x, {}, depth));
        if (auto* x = std::any_cast<SVector3>(&v))
            return Reference(Defer(Kind::SVector3, x, {}, depth));
        if (auto* x = std::any_cast<EnumValue>(&v)) {
            CheckEnumName(*x, "key " + Join(parent, key));
            return Reference(Defer(Kind::Enum, x, {}, depth));
        }
        if (auto* x = std::any_cast<PersistentData>(&v)) {
            // Levels count from 0 at the root, so a limit of 3 would allow depths 0, 1 and 2 and
            // refuse a child of the store at depth 2.
            if (depth + 1 >= kMaxDepth)
                throw NrbfError("child dictionaries are nested deeper than " +
                                    std::to_string(kMaxDepth) + " levels",
                                "key " + Join(parent, key));
            // The joined path travels with the child, so an error far below can name the full
            // chain of keys.
            return Reference(Defer(Kind::Child, x, Join(parent, key), depth + 1));
        }
        throw NrbfError("Type '" + KindName(v) + "' cannot be stored in a save file",
                        "key " + Join(parent, key));
    }

    void Fields(Kind kind, std::string_view type, int32_t id,
                std::initializer_list<const char*> names, Primitive prim) {
        // On a type's later objects Header has already written all that is needed. Either way the
        // caller must follow with the values, in the order of `names`.
        if (!Header(kind, type, id)) return;
        U8(Record::ClassWithMembersAndTypes);
        I32(id);
        Text(type);
        I32(static_cast<int32_t>(names.size()));
        for (const char* n : names) Text(n);
        // All type codes precede all primitive codes, hence two loops: an SVector2 gives 0, 0, 11,
        // 11.
        for (size_t i = 0; i < names.size(); ++i) U8(BinaryType::Primitive);
        for (size_t i = 0; i < names.size(); ++i) U8(prim);
        I32(kLibrary);
    }

    // Each case casts `object` back to the type that was passed to Defer for that kind, so a new
    // kind needs both sides changed together.
    void WritePending(const Pending& p) {
        switch (p.kind) {
            case Kind::Dictionary:
                return WriteDictionary(p);
            case Kind::Pairs:
                return WritePairs(p);
            case Kind::Comparer:
                // Needs no Header call because comparerId_ lets just one comparer into the queue.
                // With zero members, no type codes or values follow.
                U8(Record::SystemClassWithMembersAndTypes);
                I32(p.id);
                Text(kComparer);
                I32(0);
                return;
            case Kind::Child:
                return WritePersistentData(*static_cast<const PersistentData*>(p.object), p.id,
                                           p.path, p.depth);
            case Kind::ShortDouble:
                Fields(Kind::ShortDouble, kShortDouble, p.id, {"value"}, Primitive::Double);
                // The member is declared primitive, so the bare eight bytes follow with no record
                // type.
                return Raw(static_cast<const ShortDouble*>(p.object)->value);
            case Kind::SVector2: {
                Fields(Kind::SVector2, kSVector2, p.id, {"x", "y"}, Primitive::Single);
                auto* v = static_cast<const SVector2*>(p.object);
                Raw(v->x);
                return Raw(v->y);
            }
            case Kind::SVector3: {
                Fields(Kind::SVector3, kSVector3, p.id, {"x", "y", "z"}, Primitive::Single);
                auto* v = static_cast<const SVector3*>(p.object);
                Raw(v->x);
                Raw(v->y);
                return Raw(v->z);
            }
            case Kind::Enum: {
                auto* e = static_cast<const EnumValue*>(p.object);
                // The type name is part of the metadata key, so each enumeration type gets its own
                // definition. kEnumMember views a whole literal, so its data is null-terminated as
                // the list of C strings requires.
                Fields(Kind::Enum, e->typeName, p.id, {kEnumMember.data()}, Primitive::Int32);
                return Raw(e->value);
            }
        }
    }

    std::vector<uint8_t>& out_;
    std::deque<Pending> pending_;
    // Kind and type name, mapped to the id of the object whose record holds the definition.
    std::map<std::pair<Kind, std::string>, int32_t> metadata_;
    int32_t nextId_ = 3;  // 1 is the root, 2 the library
    int32_t comparerId_ = 0;
    int32_t pairMeta_ = 0;
};

}  // namespace

// Appends to `out` and leaves earlier contents in place.
void Serialize(const PersistentData& root, std::vector<uint8_t>& out) {
    const size_t start = out.size();
    try {
        Writer(out).Run(root);
    } catch (...) {
        // Cuts off the partial stream before the error goes on, so the caller finds just the bytes
        // it had before the call.
        out.resize(start);
        throw;
    }
}

std::vector<uint8_t> Serialize(const PersistentData& root) {
    std::vector<uint8_t> out;
    Serialize(root, out);
    return out;
}

}  // namespace Kestrune::DataStorage::Nrbf
