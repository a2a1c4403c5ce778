// Save files exchanged with the platform's own binary serializer (Mono), both ways.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "Canonical.h"
#include "Peer.h"
#include "engine/log/Log.h"
#include "framework/storage/DataStorage.h"
#include "framework/storage/Nrbf.h"

using namespace Kestrune::DataStorage;
using Kestrune::DataTypes::ShortDouble;

namespace Kestrune::Testing {
enum class Season { Spring, Summer, Autumn, Winter };
}
// The string pairs the C++ enum with the platform's type, so the name and the numbering must agree
// on both sides; Summer travels as 1.
KESTRUNE_PERSISTENT_ENUM(Kestrune::Testing::Season, "Kestrune.Testing.Season");

namespace {

using Kestrune::Testing::Season;

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The same content as the peer's "write": every value kind, shared text, nested children.
PersistentData EveryKind() {
    const float fnan = std::numeric_limits<float>::quiet_NaN();
    const double dnan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    PersistentData p;
    p.Set("b_true", true);
    p.Set("b_false", false);
    p.Set("i_zero", 0);
    p.Set("i_min", std::numeric_limits<int32_t>::min());
    p.Set("i_max", std::numeric_limits<int32_t>::max());
    p.Set("l_max", std::numeric_limits<int64_t>::max());
    p.Set("l_min", std::numeric_limits<int64_t>::min());
    // The explicit type makes this an int64 entry; a bare 20442 is an int and would test the int32
    // kind again.
    p.Set("l_day", int64_t{20442});
    p.Set("f_pi", 3.14159f);
    p.Set("f_nan", fnan);
    p.Set("f_inf", std::numeric_limits<float>::infinity());
    p.Set("f_ninf", -std::numeric_limits<float>::infinity());
    p.Set("f_neg", -1.5e-30f);
    p.Set("d_e", 2.718281828459045);
    p.Set("d_nan", dnan);
    p.Set("d_inf", inf);
    p.Set("d_ninf", -inf);
    // Negative zero equals 0.0 under ==, so only the bits in the listing, 8000000000000000, show
    // whether the sign survived.
    p.Set("d_negzero", -0.0);
    p.Set("d_tiny", std::numeric_limits<double>::denorm_min());
    p.Set("d_max", std::numeric_limits<double>::max());
    p.Set("s_empty", "");
    p.Set("s_cjk", "加入!");
    // The same text returns in the child as "same_text", and the text of "s_cjk" returns in
    // "deep", so strings repeated across objects are covered.
    p.Set("s_text", "current skin");
    p.Set("s_null", nullptr);
    p.Set("键", "值");
    p.Set("e_summer", Season::Summer);
    // No member of Season has the value 42, so this entry checks that the number itself is
    // carried, not a member's name.
    p.Set("e_unnamed", static_cast<Season>(42));
    p.Set("sd_big", ShortDouble(1.5e300));
    p.Set("sd_neg", ShortDouble(-12.34));
    p.Set("sd_nan", ShortDouble(dnan));
    p.Set("sd_inf", ShortDouble(-inf));
    p.Set("v2", SVector2(1.5f, -2.25f));
    p.Set("v3", SVector3(0.0f, -0.0f, 1e30f));
    // Built from the inside out, so each dictionary is complete before it is placed in its parent.
    PersistentData nested;
    nested.Set("deep", "加入!");
    nested.Set("sd", ShortDouble(7));
    PersistentData child;
    child.Set("x", 1);
    child.Set("same_text", "current skin");
    child.Set("nested", nested);
    p.Set("child", child);
    p.Set("empty_child", PersistentData{});
    return p;
}

struct InteropTest : ::testing::Test {
    // The first call compiles the peer. A fatal failure in SetUp skips the test body, and
    // comparing with "" puts the build error into the test's report.
    void SetUp() override { ASSERT_EQ(PeerBuildError(), ""); }
    std::string File(const std::string& name) { return PeerDirectory() + "/" + name; }
};

TEST_F(InteropTest, WeReadEveryKindThePlatformWrites) {
    // The peer saves the file and prints its own listing of the content, which becomes the
    // expected text for both comparisons below.
    const PeerResult written = RunPeer("write '" + File("every.dat") + "'");
    ASSERT_EQ(written.exitCode, 0) << written.out;
    auto store = Nrbf::Deserialize(ReadBytes(File("every.dat")));
    ASSERT_NE(store, nullptr);
    // The two sides may enumerate a dictionary in different orders, so both listings are sorted
    // before they are compared.
    EXPECT_EQ(CanonicalListing(*store), SortedLines(written.out));
    // Spot checks through the typed reads a game would use.
    EXPECT_EQ(store->Get<std::string>("s_cjk", ""), "加入!");
    // The entry is stored as an int64 and read here as an int32, so this also covers conversion
    // between integer kinds for a value that fits.
    EXPECT_EQ(store->Get<int32_t>("l_day", 0), 20442);
    EXPECT_EQ(store->Get<Season>("e_summer", Season::Spring), Season::Summer);
    // NaN is unequal even to itself, so EXPECT_EQ could not check this value.
    EXPECT_TRUE(std::isnan(store->Get<ShortDouble>("sd_nan", 0).value));
    EXPECT_EQ(store->Get<PersistentData>("child", {})
                  .Get<PersistentData>("nested", {})
                  .Get<std::string>("deep", ""),
              "加入!");
    // And what we write from it reads back identically on the platform's side.
    WriteBytes(File("again.dat"), Nrbf::Serialize(*store));
    // This closes the loop from platform to our reader, our writer and back: the second listing
    // must match the first, which catches anything lost in either direction.
    const PeerResult again = RunPeer("dump '" + File("again.dat") + "'");
    ASSERT_EQ(again.exitCode, 0) << again.out;
    EXPECT_EQ(SortedLines(again.out), SortedLines(written.out));
}

TEST_F(InteropTest, ThePlatformReadsEveryKindWeWrite) {
    // Set before the storage is constructed, so that "ours.dat" lands in the peer's folder.
    setenv("CRAGWATCH_DATA_DIR", PeerDirectory().c_str(), 1);
    Engine::LogCapture log;
    DataStorage storage("ours.dat");
    // Values are assigned to the raw map as they are, so each keeps its exact kind. The temporary
    // returned by EveryKind lives until the loop ends.
    for (auto& [key, value] : EveryKind()) storage.Data().data[key] = value;
    storage.Save();
    const PeerResult dumped = RunPeer("dump '" + storage.Path() + "'");
    ASSERT_EQ(dumped.exitCode, 0) << dumped.out;
    EXPECT_EQ(SortedLines(dumped.out), CanonicalListing(storage.Data()));
    // Looks for the UTF-8 bytes themselves, e58aa0, e585a5 and 21, so the check does not rest only
    // on the two listings agreeing.
    EXPECT_NE(dumped.out.find("e58aa0e585a521"), std::string::npos);  // "加入!" arrived
}

TEST_F(InteropTest, EmptyStoresCrossBothWays) {
    const PeerResult written = RunPeer("write-empty '" + File("empty.dat") + "'");
    ASSERT_EQ(written.exitCode, 0) << written.out;
    auto store = Nrbf::Deserialize(ReadBytes(File("empty.dat")));
    // An empty store is a valid result with no entries, distinct from a null one.
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Count(), 0u);

    WriteBytes(File("ours-empty.dat"), Nrbf::Serialize(PersistentData{}));
    const PeerResult dumped = RunPeer("dump '" + File("ours-empty.dat") + "'");
    EXPECT_EQ(dumped.exitCode, 0) << dumped.out;
    // The root has no line of its own, so an empty store prints nothing at all.
    EXPECT_EQ(dumped.out, "");
}

}  // namespace
