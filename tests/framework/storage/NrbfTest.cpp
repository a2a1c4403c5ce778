// The save-file codec: exact round trips, and a reader that answers hostile input with a
// clear error instead of a crash, a hang or an unbounded allocation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "StreamBuilder.h"
#include "framework/storage/Nrbf.h"
#include "framework/storage/PersistentData.h"

using namespace Kestrune::DataStorage;
using Kestrune::DataTypes::ShortDouble;

namespace Kestrune::Testing {
// Round-trips stores through Nrbf::Serialize and Nrbf::Deserialize in memory, then feeds the
// reader streams assembled record by record. Stream appends the raw records, OneKey and Chain
// supply common frames, and the kHostile table pairs each faulty stream with a fragment of the
// error it must cause. One parameterised test runs that table. The last test reads such frames
// without a fault, so that a hostile case does not pass merely because its frame was wrong.
enum class Fruit { Apple, Pear };
}
KESTRUNE_PERSISTENT_ENUM(Kestrune::Testing::Fruit, "Kestrune.Testing.Fruit");

namespace {

using Kestrune::Testing::Fruit;

PersistentData Mixed() {
    PersistentData p;
    p.Set("gold", ShortDouble(0.1 + 0.2));  // not a short decimal: must keep every bit
    p.Set("flag", true);
    p.Set("count", -7);
    // 2 to the 40th does not fit in 32 bits, so a value narrowed on the way would show.
    p.Set("day", int64_t{1} << 40);
    p.Set("speed", 0.1f);
    // A subnormal double, smaller in magnitude than about 2.2e-308; flushing it to zero would
    // break the round trip.
    p.Set("login", -1e-310);
    // Multi-byte UTF-8 text makes the byte length differ from the character count, and the
    // format's length prefix counts bytes.
    p.Set("name", "加入!");
    p.Set("none", nullptr);
    p.Set("fruit", Fruit::Pear);
    p.Set("pos", SVector3(1, -2, 3.5f));
    p.Set("uv", SVector2(0.25f, 8));
    PersistentData child;
    // NaN is unequal to itself under the plain == of doubles, so the whole-store comparison passes
    // only because store equality allows for it.
    child.Set("inner", ShortDouble(std::numeric_limits<double>::quiet_NaN()));
    child.Set("grandchild", PersistentData{});
    p.Set("child", child);
    return p;
}

TEST(Nrbf, EveryKindRoundTripsExactly) {
    const PersistentData original = Mixed();
    const auto back = Nrbf::Deserialize(Nrbf::Serialize(original));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(*back == original);
    // The sum is 0.30000000000000004, so a value shortened to 0.3 would fail here.
    EXPECT_EQ(back->Get<ShortDouble>("gold", 0).value, 0.1 + 0.2);
    EXPECT_EQ(back->Get<Fruit>("fruit", Fruit::Apple), Fruit::Pear);
    EXPECT_EQ(KindName((*back).data.at("fruit")), "Kestrune.Testing.Fruit");
}

TEST(Nrbf, AValueOfAnotherKindFailsTheWriteNamingKeyAndType) {
    struct Engineish {
        float x;
    };
    PersistentData p = Mixed();
    PersistentData child;
    child.Set("where", Engineish{1});
    // Replaces the child that Mixed set, placing the unstorable value one level down so the error
    // has a path to report.
    p.Set("child", child);
    // A sentinel byte: the output must still hold exactly this after the failure, neither cleared
    // nor appended to.
    std::vector<uint8_t> out = {42};
    try {
        Nrbf::Serialize(p, out);
        FAIL() << "the write succeeded";
    } catch (const NrbfError& e) {
        EXPECT_NE(std::string(e.what()).find("Engineish"), std::string::npos) << e.what();
        EXPECT_EQ(e.where(), "key child/where");
    }
    EXPECT_EQ(out, std::vector<uint8_t>{42});  // nothing half-written
}

TEST(Nrbf, ARootOfAnotherKnownTypeReadsAsNoStore) {
    Stream s;
    // The root id and the ShortDouble's object id are both 5, so the stream is valid but its root
    // is not a store.
    s.Begin(5).ShortDouble(5, 2).End();
    EXPECT_EQ(Nrbf::Deserialize(s.b), nullptr);
}

TEST(Nrbf, EveryTruncationOfARealFileIsAnError) {
    const auto bytes = Nrbf::Serialize(Mixed());
    // The longest prefix lacks just the last byte, so even a missing end marker must be an error.
    for (size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_THROW(Nrbf::Deserialize({bytes.data(), n}), NrbfError) << "prefix " << n;
    }
}

// One key "k" whose value record the case supplies; objects 1 (store), 3 (dictionary),
// 4 (comparer), 5 (pairs), 6 (pair), 7 (key).
Stream OneKey(const std::function<void(Stream&)>& value,
              const std::function<void(Stream&)>& tail = {}) {
    Stream s;
    s.Begin().Store(1, 3).Dictionary(3, 5, 4).PairArray(5, 1).Pair(6, 7, "k", true);
    // The value is written exactly where the open pair expects its second member.
    value(s);
    // The tail comes after the complete pair, which lets a value be a forward reference to an
    // object defined here.
    if (tail) tail(s);
    s.End();
    return s;
}

Stream Chain(int depth) {
    // Store 1 -> child store 100 -> child 101 ... each with one key "c".
    Stream s;
    s.Begin();
    // Helper objects count up from 1000 and stores from 101, so the ids stay distinct while the
    // depth is below 900.
    int32_t next = 1000;
    for (int level = 0; level < depth; ++level) {
        // For depth 2 the loop writes stores 1 and 101, which refer to 101 and 102, and the code
        // after the loop writes 102 as the empty last store.
        const int32_t self = level == 0 ? 1 : 100 + level;
        const int32_t dict = next++, pairs = next++, pair = next++, key = next++;
        s.Store(self, dict, level == 0);
        s.Dictionary(dict, pairs, next++).PairArray(pairs, 1).Pair(pair, key, "c", true);
        s.Ref(100 + level + 1);
    }
    s.Store(100 + depth, next, false).Dictionary(next, next + 1, next + 2, 0);
    s.PairArray(next + 1, 0);
    return s.End();
}

struct HostileCase {
    const char* name;
    // A function instead of a finished Stream, so each stream is built when its test runs and not
    // while the table is initialised.
    std::function<Stream()> build;
    const char* message;  // a fragment of the reader's error
};

const HostileCase kHostile[] = {
    {"empty stream", [] { return Stream{}; }, "empty"},
    {"not a stream",
     [] {
         Stream s;
         s.U8(7).I32(1);
         return s;
     },
     "missing header record"},
    {"other format version",
     [] {
         Stream s;
         // After the record type come the root id, the header id, and the major and minor version;
         // only the major version differs from the accepted 1.0.
         s.U8(0).I32(1).I32(-1).I32(2).I32(0);
         return s.End();
     },
     "unsupported format version 2.0"},
    {"unknown record type",
     [] {
         Stream s;
         s.Begin().U8(0x55);
         return s;
     },
     "record type 85"},
    {"string longer than the stream",
     [] {
         Stream s;
         // The length prefix holds seven bits per byte, low bits first: four 0xff bytes and a 0x07
         // give 2147483647.
         s.Begin().U8(6).I32(9).U8(0xff).U8(0xff).U8(0xff).U8(0xff).U8(0x07);
         return s;
     },
     "exceeds"},
    {"array longer than the stream",
     [] {
         Stream s;
         // The count is the largest 32-bit signed integer. It must be checked against the bytes
         // left before anything is allocated for it.
         s.Begin().PairArray(5, 0x7fffffff);
         return s;
     },
     "exceeds"},
    {"primitive array longer than the stream",
     [] {
         Stream s;
         // 0x10000000 doubles of 8 bytes make 2 to the 31st bytes, one more than a signed 32-bit
         // integer holds, so a size computed in that type would overflow.
         s.Begin().U8(15).I32(5).I32(0x10000000).U8(6);
         return s;
     },
     "exceeds"},
    {"member count beyond the stream",
     [] {
         Stream s;
         s.Begin().U8(2).I32(5).Str("X").I32(0x7ffffff0);
         return s;
     },
     "exceeds"},
    {"reference to a missing object", [] { return OneKey([](Stream& s) { s.Ref(99); }); },
     "object 99, which the stream does not contain"},
    {"object id used twice", [] { return OneKey([](Stream& s) { s.U8(6).I32(7).Str("again"); }); },
     "id 7 is defined twice"},
    {"store that contains itself", [] { return OneKey([](Stream& s) { s.Ref(1); }); },
     "reference cycle"},
    {"dictionary shared by two stores",
     [] {
         Stream s;
         s.Begin().Store(1, 3).Dictionary(3, 5, 4).PairArray(5, 2);
         s.Pair(6, 7, "a", true).Ref(20);
         s.Pair(8, 9, "b", false, 6).Ref(21);
         // Stores 20 and 21 both name dictionary 30. This is no cycle, yet it is refused because a
         // dictionary may have one owner.
         s.Store(20, 30, false).Store(21, 30, false);
         s.Dictionary(30, 31, 32, 0).PairArray(31, 0);
         return s.End();
     },
     "shared by two owners"},
    {"the same key twice",
     [] {
         Stream s;
         s.Begin().Store(1, 3).Dictionary(3, 5, 4).PairArray(5, 2);
         s.Pair(6, 7, "a", true).Int(1).Pair(8, 9, "a", false, 6).Int(2);
         return s.End();
     },
     "key 'a' appears twice"},
    {"unknown type",
     [] {
         return OneKey([](Stream& s) {
             // The record is well formed and its library is defined; only the class name is
             // unknown to the reader.
             s.U8(5).I32(10).Str("Foo.Bar").I32(1).Str("x").U8(0).U8(8).I32(2).I32(1);
         });
     },
     "unknown type 'Foo.Bar'"},
    {"wrong member type",
     [] {
         return OneKey([](Stream& s) {
             using namespace Kestrune::DataStorage::Nrbf;
             // Type code 8 declares an Int32 member, where a ShortDouble's value has to be a
             // Double, code 6.
             s.U8(5).I32(10).Str(kShortDouble).I32(1).Str("value").U8(0).U8(8).I32(2).I32(1);
         });
     },
     "ShortDouble.value holds Int32, expected Double"},
    {"value of an unsupported primitive kind",
     [] { return OneKey([](Stream& s) { s.U8(8).U8(7).U8(1).U8(0); }); }, "Int16"},
    {"class naming an undefined library",
     [] {
         return OneKey([](Stream& s) {
             using namespace Kestrune::DataStorage::Nrbf;
             s.U8(5).I32(10).Str(kShortDouble).I32(1).Str("value").U8(0).U8(6).I32(77).F64(1);
         });
     },
     "library 77"},
    {"metadata of an undefined class",
     [] { return OneKey([](Stream& s) { s.U8(1).I32(10).I32(55); }); }, "metadata of object 55"},
    {"a run of nulls as a member value", [] { return OneKey([](Stream& s) { s.U8(13).U8(3); }); },
     "outside an array"},
    {"null run past its array",
     [] {
         Stream s;
         // The array has two slots and the run claims five nulls.
         s.Begin().Store(1, 3).Dictionary(3, 5, 4).PairArray(5, 2).U8(13).U8(5);
         return s.End();
     },
     "overruns"},
    {"null dictionary entry",
     [] {
         Stream s;
         s.Begin().Store(1, 3).Dictionary(3, 5, 4).PairArray(5, 1).U8(10);
         return s.End();
     },
     "entry is null"},
    {"nested null runs that multiply value slots",
     [] {
         Stream s;
         s.Begin().U8(16).I32(10).I32(300);
         // Each inner array takes 14 bytes but declares 3000 slots, so 300 of them ask for 900000
         // values from about 4 KB.
         for (int i = 0; i < 300; ++i) s.U8(16).I32(11 + i).I32(3000).U8(14).I32(3000);
         return s.End();
     },
     "declares more values than it holds"},
    {"one long enumeration name copied by many values",
     [] {
         Stream s;
         s.Begin().Store(1, 3).Dictionary(3, 5, 4).PairArray(5, 20);
         for (int i = 0; i < 20; ++i) {
             s.Pair(100 + 2 * i, 101 + 2 * i, "k" + std::to_string(i), i == 0, 100);
             if (i == 0) {
                 // Only the first value spells out the 100000-character name.
                 s.U8(5).I32(1000).Str(std::string(100000, 'E')).I32(1).Str("value__");
                 s.U8(0).U8(8).I32(2).I32(0);
             } else {
                 // The other 19 values borrow their class from object 1000. A reader that copies
                 // the name into each one would turn about 100 KB of input into 2 MB.
                 s.U8(1).I32(1000 + i).I32(1000).I32(i);
             }
         }
         return s.End();
     },
     "expand beyond"},
    {"children nested past the limit", [] { return Chain(Nrbf::kMaxDepth + 1); }, "nested deeper"},
    {"inline records nested without end",
     [] {
         Stream s;
         s.Begin();
         // Each record's single member is the next record, inline, so a reader that recurses per
         // record would go 1000 calls deep. No member value is ever completed.
         for (int i = 0; i < 1000; ++i) s.U8(3).I32(10 + i).Str("N").I32(1).Str("m").I32(2);
         return s;
     },
     "nested too deeply"},
};

class NrbfHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(NrbfHostile, GivesAClearError) {
    // Built outside the try block, so an exception from the builder is not mistaken for the
    // reader's answer.
    const Stream s = GetParam().build();
    try {
        Nrbf::Deserialize(s.b);
        FAIL() << "the reader accepted it";
    } catch (const NrbfError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
        // Reader errors give a byte offset as their place, whereas writer errors give a key path.
        EXPECT_EQ(e.where().rfind("at byte ", 0), 0u) << e.where();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NrbfHostile, ::testing::ValuesIn(kHostile), [](const auto& info) {
    // GoogleTest accepts only letters, digits and underscores in parameter names, so "empty
    // stream" becomes "empty_stream". Names must also stay unique after this replacement.
    std::string n = info.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

TEST(Nrbf, TheHandBuiltStreamsAreValidWhereTheyAreNotBroken) {
    // Guards the hostile cases: without their one fault, the same pieces read fine.
    auto one = Nrbf::Deserialize(
        OneKey([](Stream& s) { s.Ref(10); }, [](Stream& s) { s.ShortDouble(10, 2.5); }).b);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->Get<ShortDouble>("k", 0).value, 2.5);
    // Other layouts real writers use: another build's library name, pairs in a plain object
    // array, a member value preceded by its library record.
    Stream other;
    other.Begin(1, "Game-Build, Version=9.9.9.9, Culture=neutral, PublicKeyToken=null");
    // Record 16 is a plain object array. It takes the id 5 that the dictionary expects for its
    // pairs, so the reader must accept either array form there.
    other.Store(1, 3).Dictionary(3, 5, 4).U8(16).I32(5).I32(1).Pair(6, 7, "k", true);
    // The library record sits between the key and its value and defines id 8, which the
    // ShortDouble then names. The reader must absorb it without taking it for the value.
    other.U8(12).I32(8).Str("Elsewhere").U8(5).I32(10).Str(Nrbf::kShortDouble).I32(1);
    other.Str("value").U8(0).U8(6).I32(8).F64(4.5).End();
    auto elsewhere = Nrbf::Deserialize(other.b);
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_EQ(elsewhere->Get<ShortDouble>("k", 0).value, 4.5);

    // Complements the hostile case at kMaxDepth + 1: nesting just under the limit must still load.
    auto deep = Nrbf::Deserialize(Chain(Nrbf::kMaxDepth - 1).b);
    ASSERT_NE(deep, nullptr);
    EXPECT_TRUE(deep->ContainsKey("c"));
}

}  // namespace
