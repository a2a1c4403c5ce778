// The reader's second pass: find objects by id, check the classes it knows, and convert
// the flat tables into the store, deciding forward references, shared leaves, dangling ids
// and cycles in one place.
#include "framework/storage/NrbfReaderImpl.h"

namespace Kestrune::DataStorage::Nrbf::Reading {

// Prepares the lookup that Index performs: a table addressed by id - lo when the ids lie close
// together, otherwise the (id, object) pairs sorted by id. Either way a duplicate id fails the
// read, since a reference to it would be ambiguous. This has to run before the first Index or
// Find.
void Reader::BuildIndex() {
    auto& ix = s_.index;
    if (ix.empty()) return;
    // Held in 64 bits because ids may span the whole int32 range, where hi - lo would overflow 32
    // bits.
    int64_t lo = ix[0].first, hi = ix[0].first;
    for (const auto& [id, obj] : ix) {
        lo = std::min<int64_t>(lo, id);
        hi = std::max<int64_t>(hi, id);
    }
    // A dense table when the ids allow one at a size bounded by the object count.
    if (hi - lo < 4 * static_cast<int64_t>(ix.size()) + 16) {
        // With 3 objects the limit is 4 * 3 + 16 = 28: ids 1, 2 and 20 span 19 and get a 20-slot
        // table, while ids 1, 2 and 40 span 39 and are sorted instead.
        dense_ = true;
        denseBase_ = lo;
        s_.dense.assign(static_cast<size_t>(hi - lo + 1), UINT32_MAX);
        for (const auto& [id, obj] : ix) {
            uint32_t& slot = s_.dense[static_cast<size_t>(id - lo)];
            if (slot != UINT32_MAX)
                Fail("object id " + std::to_string(id) + " is defined twice", s_.objs[obj].offset);
            slot = obj;
        }
        return;
    }
    std::sort(ix.begin(), ix.end());
    // Sorting has made equal ids neighbours, so comparing each entry with the one before it finds
    // a duplicate.
    for (size_t i = 1; i < ix.size(); ++i)
        if (ix[i].first == ix[i - 1].first)
            Fail("object id " + std::to_string(ix[i].first) + " is defined twice",
                 s_.objs[ix[i].second].offset);
}

// Gives the position in s_.objs, or UINT32_MAX when no object has this id; a free slot of the
// dense table already holds that value. It does not fail by itself, so a caller must test the
// result before indexing with it.
uint32_t Reader::Index(int32_t id) const {
    if (dense_) {
        const int64_t at = static_cast<int64_t>(id) - denseBase_;
        if (at < 0 || at >= static_cast<int64_t>(s_.dense.size())) return UINT32_MAX;
        return s_.dense[static_cast<size_t>(at)];
    }
    // Zero is the lowest object index, so {id, 0} sorts no later than the entry for id, and
    // lower_bound lands on that entry when it exists.
    auto it =
        std::lower_bound(s_.index.begin(), s_.index.end(), std::pair<int32_t, uint32_t>{id, 0});
    if (it == s_.index.end() || it->first != id) return UINT32_MAX;
    return it->second;
}

// For references that must resolve. what and at describe the referring place, so the error points
// at the reference, the missing target having no offset to report.
const Obj& Reader::Find(int32_t id, size_t at, std::string_view what) {
    const uint32_t i = Index(id);
    if (i == UINT32_MAX)
        Fail(std::string(what) + " refers to object " + std::to_string(id) +
                 ", which the stream does not contain",
             at);
    return s_.objs[i];
}

const Val& Reader::RequireMember(const Obj& o, std::string_view name) {
    const Val* v = MemberVal(o, name);
    if (!v)
        Fail(std::string(ClassName(o)) + " has no member '" + std::string(name) + "'", o.offset);
    return *v;
}

std::string Reader::Describe(const Val& v) {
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

// Enumerations are accepted by the shape of their members, because their type names vary and
// cannot be listed here.
void Reader::CheckKnownClass(const Obj& o) {
    const ClassDef& c = s_.classes[o.cls];
    if (c.name == kShortDouble || c.name == kSVector2 || c.name == kSVector3 ||
        IsDictionary(c.name) || IsEnumShape(c, s_.members))
        return;
    Fail("unknown type '" + std::string(c.name) + "'", o.offset);
}

// Lets a PersistentData or its inner dictionary be converted once only. State 1 means the
// conversion is still running further up the call chain, so meeting the object again is a cycle;
// state 2 means it has finished and a second owner has reached it. The caller sets 2 when done.
// Strings and other leaf values do not pass through here and may be shared.
void Reader::Enter(Obj& o) {
    if (o.state == 1) Fail("reference cycle through object " + std::to_string(o.id), o.offset);
    if (o.state == 2)
        Fail("dictionary object " + std::to_string(o.id) + " is shared by two owners", o.offset);
    o.state = 1;
}

// Fills out from the object at index, which the caller has already resolved. Nesting runs through
// ConvertDictionary, ConvertPairs and ConvertValue back to here, and only ConvertValue adds one to
// depth, so depth 63 still converts and 64 fails. Null data leaves out as it was.
void Reader::ConvertPersistentData(uint32_t index, PersistentData& out, int depth) {
    if (depth >= kMaxDepth)
        Fail("child dictionaries are nested deeper than " + std::to_string(kMaxDepth) + " levels",
             s_.objs[index].offset);
    Enter(s_.objs[index]);
    const Obj pd = s_.objs[index];
    const Val* data = MemberVal(pd, kDataMember);
    if (!data) data = MemberVal(pd, kDataMemberPlain);
    if (!data) Fail("PersistentData has no member '" + std::string(kDataMember) + "'", pd.offset);
    if (data->kind == ValKind::Ref) {
        const uint32_t d = Index(data->ref);
        // Index has already come up empty, so Find is called only for the error it raises.
        if (d == UINT32_MAX) Find(data->ref, pd.offset, "PersistentData.data");
        ConvertDictionary(d, out, depth);
    } else if (data->kind != ValKind::Null) {
        Fail("PersistentData.data holds " + Describe(*data) + ", expected a dictionary", pd.offset);
    }
    // Written to the table because pd is a copy whose state nobody else sees.
    s_.objs[index].state = 2;
}

// A HashSize of 0, or a KeyValuePairs that is missing or null, adds no entries. A primitive in
// KeyValuePairs fails even when HashSize is 0.
void Reader::ConvertDictionary(uint32_t index, PersistentData& out, int depth) {
    Obj& dict = s_.objs[index];
    if (dict.kind != ObjKind::Class || !IsDictionary(ClassName(dict)))
        Fail("PersistentData.data is not a string-keyed dictionary of objects", dict.offset);
    Enter(dict);
    const Obj d = dict;
    PrimitiveMember<int32_t>(d, "Version", Primitive::Int32);
    const int32_t hashSize = PrimitiveMember<int32_t>(d, "HashSize", Primitive::Int32);
    const Val& comparer = RequireMember(d, "Comparer");
    // A null comparer is accepted; a referenced one must exist, but its class is not examined.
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

// Every entry must refer to a pair whose key is a string, so a null entry fails too. A failure
// midway leaves the earlier entries in out, which is then incomplete and not fit for use.
void Reader::ConvertPairs(const Obj array, PersistentData& out, int depth) {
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
        if (keyObj.kind != ObjKind::String) Fail("a dictionary key is not a string", pair.offset);
        // try_emplace leaves an existing entry alone, so a repeated key is noticed instead of
        // silently replacing the first value.
        auto [slot, added] = out.data.try_emplace(std::string(TakeText(keyObj)));
        if (!added) Fail("the key '" + slot->first + "' appears twice", pair.offset);
        // ConvertValue builds a child in its own PersistentData and does not touch out, so slot
        // stays valid through the recursion and can lend its key to error messages.
        slot->second = ConvertValue(value, pair.offset, slot->first, depth);
    }
}

// at is the offset of the owning pair, used for errors about values that have no object, and so no
// offset, of their own.
std::any Reader::ConvertValue(const Val& v, size_t at, const std::string& key, int depth) {
    switch (v.kind) {
        case ValKind::Null:
        case ValKind::NullRun:
            // The key stays in the store with an empty any as its value.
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
    // Index is used instead of Find because a child dictionary needs its table position, where
    // ConvertPersistentData records its state.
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
    // Classes known by name are tried first, since the enumeration test further down looks only at
    // the members.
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
    if (IsEnumShape(c, s_.members)) {
        // The type name comes from the stream and is kept in the store, so it is vetted first; the
        // error quotes at most 200 bytes of it.
        if (!EnumNameAllowed(c.name))
            Fail("an enumeration cannot be named '" + std::string(c.name.substr(0, 200)) +
                     "' (value of '" + key + "')",
                 o.offset);
        return EnumValue{std::string(Charge(c.name, o.offset)),
                         PrimitiveMember<int32_t>(o, kEnumMember, Primitive::Int32)};
    }
    Fail("unknown type '" + std::string(c.name) + "' (value of '" + key + "')", o.offset);
}

}  // namespace Kestrune::DataStorage::Nrbf::Reading
