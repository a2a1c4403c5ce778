// The reader works in two passes. The first walks the records once, checking every length
// against the bytes that remain, and keeps a flat table of objects and member values that
// point into the input (no per-record allocation; the tables are reused between calls). The
// second resolves references from the root and builds the store, so forward references,
// shared leaf objects, dangling ids and cycles are all decided in one place.
#include "framework/storage/NrbfReaderImpl.h"

namespace Kestrune::DataStorage::Nrbf {
namespace Reading {

// Parses one serialized stream into a store, or gives null when its root is a valid object other
// than a store. Control runs from Deserialize into Run, whose loop hands each object record to
// ReadObject; members and elements come back through ReadValue, which re-enters ReadObject for
// inline records. Everything parsed lands in the shared tables of s_, addressed by position
// because those tables grow while records are being read. Libraries and class definitions must
// precede their use, whereas object references may point forward, as they are looked up after
// BuildIndex. Errors leave through Fail with a byte offset.
std::unique_ptr<PersistentData> Reader::Run() {
    if (size_ == 0) Fail("the stream is empty");
    if (Byte() != static_cast<uint8_t>(Record::Header))
        Fail("not a serialization stream (missing header record)", 0);
    // Just remembered for now: the root's record comes later in the stream, so Find can look it up
    // only after the loop.
    const int32_t rootId = I32();
    I32();  // header id
    const int32_t major = I32(), minor = I32();
    if (major != 1 || minor != 0)
        Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    // MessageEnd is the sole normal way out. A stream that stops without it makes Byte throw, and
    // bytes after the end marker are not looked at.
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
    // Find and Index depend on the id lookup built here, so no object may be resolved earlier and
    // no record added later.
    BuildIndex();
    const Obj& root = Find(rootId, 0, "the root object");
    // A string or array as root is a readable stream that holds no store, so the caller gets null
    // and not an error.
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

// Checks a count before anything is sized by it. Dividing the remaining bytes by `unit` avoids a
// multiplication that might overflow: with 10 bytes left and a unit of 4, a count of 2 passes and
// 3 fails. The count's own four bytes are already consumed by then.
uint32_t Reader::Count(std::string_view what, size_t unit) {
    const size_t at = pos_;
    const int32_t n = I32();
    if (n < 0) Fail("negative " + std::string(what) + " " + std::to_string(n), at);
    if (static_cast<size_t>(n) > Remaining() / unit)
        Fail(std::string(what) + " " + std::to_string(n) + " exceeds the " +
                 std::to_string(Remaining()) + " bytes that remain",
             at);
    return static_cast<uint32_t>(n);
}

// Decodes a length in groups of seven bits, lowest first, where the high bit of a byte says
// another follows. Bytes AC 02 give 0x2C + (2 << 7) = 300. The result is a view into the input, so
// it lives no longer than those bytes.
std::string_view Reader::Text() {
    const size_t at = pos_;
    uint32_t len = 0;
    for (int shift = 0;; shift += 7) {
        // Shifts 0, 7, 14, 21 and 28 allow five length bytes; a fifth that still asks for more
        // ends here, before a shift of 35 could exceed the 32-bit value.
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

// Returns the position in objs, which is not the stream's id. Callers keep that position since it
// survives growth of the table, while a reference to the entry would not.
uint32_t Reader::AddObject(int32_t id, ObjKind kind, size_t at) {
    Obj o;
    o.id = id;
    o.kind = kind;
    o.offset = at;
    s_.objs.push_back(o);
    const auto index = static_cast<uint32_t>(s_.objs.size() - 1);
    s_.index.emplace_back(id, index);
    return index;
}

bool Reader::ReadObject(uint8_t r, size_t at, int nesting) {
    // Inline records recurse through ReadMembers or ReadElements and ReadValue, so this limit
    // keeps the input from exhausting the call stack. The top level passes 0 and ReadValue adds
    // one per level.
    if (nesting > kMaxRecordNesting) Fail("records are nested too deeply", at);
    switch (static_cast<Record>(r)) {
        case Record::ClassWithId: {
            const int32_t id = I32();
            const int32_t meta = I32();
            // `meta` is the id of an earlier object whose record spelled out the class. The map
            // holds just the definitions read so far, so this kind of reference cannot point
            // forward.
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
            // The right side is evaluated first, so a broken string throws before an entry is
            // added, and the subscript is applied after AddObject has grown the table.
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
            // The elements are stepped over and not kept; the object itself is still registered so
            // that a reference to it can be resolved.
            SkipPrimitives(prim, n, at);
            AddObject(id, ObjKind::PrimitiveArray, at);
            return true;
        }
        default:
            // The caller words the error, since it knows whether the record stood at the top level
            // or inside a value.
            return false;
    }
}

// Reads a class definition and then the first object of that class. The parts come as blocks: id,
// name, member count, all names, then for typed records all type codes and all extra type details,
// then the library id if there is one. The values follow last, so each block must be consumed in
// full to stay aligned.
void Reader::ReadClass(Record r, size_t at, int nesting) {
    const bool typed =
        r == Record::SystemClassWithMembersAndTypes || r == Record::ClassWithMembersAndTypes;
    const bool withLibrary = r == Record::ClassWithMembers || r == Record::ClassWithMembersAndTypes;
    const int32_t id = I32();
    ClassDef c;
    c.name = Text();
    c.memberCount = Count("member count");
    c.firstMember = static_cast<uint32_t>(s_.members.size());
    c.typed = typed;
    // Names are appended with no nested record in between, so a class's members stay adjacent from
    // firstMember on. The 2 is BinaryType::Object, which stands when the record gives no types.
    for (uint32_t i = 0; i < c.memberCount; ++i) s_.members.push_back({Text(), 2, 0});
    if (typed) {
        Need(c.memberCount);
        for (uint32_t i = 0; i < c.memberCount; ++i) {
            const uint8_t t = Byte();
            if (t > static_cast<uint8_t>(BinaryType::PrimitiveArray))
                Fail("unknown member type code " + std::to_string(t));
            s_.members[c.firstMember + i].binaryType = t;
        }
        // A second loop is needed because the details start after the last type code. An Int32
        // member followed by a Class member reads as 0, 4, then 8, then the class name and its
        // library id.
        for (uint32_t i = 0; i < c.memberCount; ++i) {
            Member& m = s_.members[c.firstMember + i];
            switch (static_cast<BinaryType>(m.binaryType)) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray:
                    m.primitive = Byte();
                    // A plain primitive's code will drive ReadRawPrimitive for each object of the
                    // class, so a bad one is refused at the definition. Primitive arrays arrive as
                    // records of their own and are checked there.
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
    // The class is registered before its first object's members are read, so an inline object
    // among them can already reuse it. A second definition under the same id is refused instead of
    // replacing the first.
    if (!s_.metadata.emplace(id, cls).second)
        Fail("object id " + std::to_string(id) + " is defined twice", at);
    ReadMembers(AddObject(id, ObjKind::Class, at), cls, nesting);
}

void Reader::ReadMembers(uint32_t obj, uint32_t cls, int nesting) {
    // Copied, as is each Member below: reading a nested value may define further classes and
    // reallocate both tables, which would leave references dangling.
    const ClassDef c = s_.classes[cls];
    // The whole block is taken before any nested read, which keeps one object's values adjacent.
    // If vals holds 10 entries, a three-member object gets slots 10 to 12 and an object nested in
    // it starts at 13.
    const uint32_t first = ReserveValues(c.memberCount);
    s_.objs[obj].cls = cls;
    s_.objs[obj].firstVal = first;
    s_.objs[obj].valCount = c.memberCount;
    for (uint32_t i = 0; i < c.memberCount; ++i) {
        const Member m = s_.members[c.firstMember + i];
        Val v;
        // Members declared primitive are bare bytes with no record type in front. Everything else,
        // including each member of an untyped class, comes as a record.
        if (c.typed && m.binaryType == static_cast<uint8_t>(BinaryType::Primitive)) {
            v = ReadRawPrimitive(m.primitive);
        } else {
            v = ReadValue(nesting, false);
        }
        // Stored by position after the read, because nested objects may have resized vals
        // meanwhile.
        s_.vals[first + i] = v;
    }
}

void Reader::ReadBinaryArray(size_t at, int nesting) {
    const int32_t id = I32();
    const uint8_t shape = Byte();
    const int32_t rank = I32();
    if (shape != 0 || rank != 1)
        Fail("only single-dimensional arrays are supported (shape " + std::to_string(shape) +
                 ", rank " + std::to_string(rank) + ")",
             at);
    // Not read through Count, because the bytes per element are unknown until the type code below;
    // each branch then applies its own limit.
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
            // The element type's name is read only to move past it; the elements carry their own
            // class records.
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
    ReadElements(AddObject(id, ObjKind::ObjectArray, at), static_cast<uint32_t>(length), nesting);
}

void Reader::ReadElements(uint32_t obj, uint32_t n, int nesting) {
    const uint32_t first = ReserveValues(n);
    s_.objs[obj].firstVal = first;
    s_.objs[obj].valCount = n;
    for (uint32_t i = 0; i < n;) {
        const Val v = ReadValue(nesting, true);
        if (v.kind == ValKind::NullRun) {
            // A run must move forward and stay inside the array. With n = 5 and one element read,
            // a run of 4 moves i from 1 to 5 and ends the loop, while 5 fails. A negative stored
            // count turns into a huge unsigned one and fails too.
            if (v.count == 0 || v.count > n - i) Fail("null run overruns its array");
            i += v.count;  // slots are already null
        } else {
            s_.vals[first + i++] = v;
        }
    }
}

// Reduces every form of value to a Val. A library record may stand before a value and yields none
// itself, hence the loop. An inline object is returned as a reference to its own id, so resolution
// handles inline and referenced objects alike.
Val Reader::ReadValue(int nesting, bool inArray) {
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
                // The id is not looked up, since its object may come later in the stream.
                v.ref = I32();
                return v;
            default: {
                // An object is added before anything nested in it, so the entry at this old size
                // is the outer one; the last entry could be a descendant.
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

// Lets through codes 1 to 3 and 5 to 16. After this check a FixedSize of 0 can mean only Char or
// Decimal, which SkipPrimitives relies on.
void Reader::CheckRawPrimitive(uint8_t prim) {
    if (prim == 0 || prim == 4 || prim == static_cast<uint8_t>(Primitive::Null) ||
        prim > static_cast<uint8_t>(Primitive::String))
        Fail("unknown primitive type code " + std::to_string(prim));
    if (prim == static_cast<uint8_t>(Primitive::String))
        Fail("a string given as a primitive value");
}

size_t Reader::FixedSize(uint8_t prim) {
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

// Keeps the value for Boolean, Int32, Int64, Single and Double. For other types it moves past the
// bytes and leaves the union zero, so callers must look at `primitive` before using `u`.
Val Reader::ReadRawPrimitive(uint8_t prim) {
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
            // The lead byte gives the length of the UTF-8 sequence: 0x41 has no further bytes,
            // 0xC3 one, 0xE2 two and 0xF0 three.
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

void Reader::SkipPrimitives(uint8_t prim, int32_t length, size_t at) {
    CheckRawPrimitive(prim);
    if (length < 0) Fail("negative array length " + std::to_string(length), at);
    const size_t unit = FixedSize(prim);
    if (unit != 0) {
        // Dividing first keeps the product below within the input: with 25 bytes left, 25 / 8
        // allows three Doubles, so a length of 4 fails.
        if (static_cast<size_t>(length) > Remaining() / unit)
            Fail("array length " + std::to_string(length) + " exceeds the " +
                     std::to_string(Remaining()) + " bytes that remain",
                 at);
        pos_ += unit * static_cast<size_t>(length);
        return;
    }
    // Char and Decimal elements vary in size but take at least one byte each, so the remaining
    // bytes still bound the loop.
    if (static_cast<size_t>(length) > Remaining())
        Fail("array length " + std::to_string(length) + " exceeds the bytes that remain", at);
    for (int32_t i = 0; i < length; ++i) ReadRawPrimitive(prim);
}

}  // namespace Reading

std::unique_ptr<PersistentData> Deserialize(std::span<const uint8_t> bytes) {
    // One set of tables per thread, so concurrent loads need no lock. The Reader constructor
    // clears them, which also drops what a failed call left behind.
    thread_local Reading::Scratch scratch;
    return Reading::Reader(bytes, scratch).Run();
}

}  // namespace Kestrune::DataStorage::Nrbf

namespace Kestrune::DataStorage::Nrbf {

// Applies Run's opening checks to the first bytes alone, without a Reader. Passing says nothing
// about the records that follow.
void CheckHeader(std::span<const uint8_t> head) {
    auto fail = [](const std::string& m, size_t at) {
        throw NrbfError(m, "at byte " + std::to_string(at));
    };
    if (head.empty()) fail("the stream is empty", 0);
    if (head[0] != static_cast<uint8_t>(Record::Header))
        fail("not a serialization stream (missing header record)", 0);
    if (head.size() < kHeaderBytes) return;  // the full reader reports the truncation
    int32_t major = 0, minor = 0;
    // The major version starts at 9, after the record byte and two four-byte ids, and the minor at
    // 13. Neither offset is aligned, hence the copies.
    std::memcpy(&major, head.data() + 9, 4);
    std::memcpy(&minor, head.data() + 13, 4);
    if (major != 1 || minor != 0)
        fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor),
             9);
}

}  // namespace Kestrune::DataStorage::Nrbf
