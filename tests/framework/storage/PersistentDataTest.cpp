// The dictionary tree of the save file and the GameData facade over "data.dat".
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "TempStore.h"
#include "framework/storage/GameData.h"
#include "framework/storage/PersistentData.h"

using namespace Kestrune::DataStorage;
using Kestrune::DataTypes::ShortDouble;

namespace {

// An unloaded Wallet holds 0, while LoadData on a store without "coins" gives -1, so a test can
// tell a load that never ran from one that found nothing.
struct Wallet : IDataPersistent {
    int coins = 0;
    std::string Key() const override { return "wallet"; }
    void LoadData(PersistentData& d) override { coins = d.Get("coins", -1); }
    void StoreData(PersistentData& d) override { d.Set("coins", coins); }
};

TEST(PersistentData, ClearMaintainChildrenKeepsTheTreeAndDropsEveryLeaf) {
    PersistentData root;
    root.Set("a", 1);
    root.Set("b", "two");
    PersistentData child;
    child.Set("leaf", 3.0);
    root.Set("child", child);
    root.ClearMaintainChildren();
    // Both plain values are gone and only the emptied child still counts, hence 1 at the root and
    // 0 inside the child.
    EXPECT_EQ(root.Count(), 1u);
    EXPECT_EQ(root.GetOrCreate<PersistentData>("child").Count(), 0u);
}

TEST(PersistentData, GetOrCreateReturnsTheStoredChild) {
    PersistentData root;
    root.GetOrCreate<PersistentData>("child").Set("x", 1);
    root.GetOrCreate<PersistentData>("child").Set("y", 2);
    // A count of 2 proves both writes reached the same stored child; working on a copy or a fresh
    // child each time would lose "x" or "y".
    EXPECT_EQ(root.Get<PersistentData>("child", {}).Count(), 2u);
    EXPECT_EQ(root.GetOrCreate<ShortDouble>("gold").value, 0.0);
    // Asking for a missing key also inserts it, with the type's default value, so a read through
    // GetOrCreate changes the store.
    EXPECT_TRUE(root.ContainsKey("gold"));
}

TEST(PersistentData, TargetsStoreAndLoadUnderTheirKeyOrAtTheRoot) {
    PersistentData root;
    Wallet w;
    w.coins = 12;
    // With false the fields go into a child named by Key(), here "wallet"; with true they are
    // written straight into the root, beside the other keys.
    root.Store(w, false);
    EXPECT_EQ(root.Get<PersistentData>("wallet", {}).Get("coins", 0), 12);
    root.Store(w, true);
    EXPECT_EQ(root.Get("coins", 0), 12);

    Wallet loaded;
    root.Load(loaded, false);
    EXPECT_EQ(loaded.coins, 12);
    PersistentData empty;
    Wallet untouched;
    empty.Load(untouched, false);  // no child: nothing happens
    // Still 0 and not -1, so LoadData was not called at all.
    EXPECT_EQ(untouched.coins, 0);
    // An explicit key takes the place of Key(), so the load has to name "mine" as well.
    empty.Store("mine", w);
    empty.Load("mine", untouched);
    EXPECT_EQ(untouched.coins, 12);
}

TEST(SVector, ConvertsFieldByFieldToAndFromEngineVectors) {
    const SVector3 s(glm::vec3(1.5f, -2, 3));
    const glm::vec3 back = s;
    EXPECT_EQ(back, glm::vec3(1.5f, -2, 3));
    const glm::vec2 flat = SVector2(glm::vec2(4, 5));
    EXPECT_EQ(flat, glm::vec2(4, 5));
}

using GameDataTest = TempStore;

TEST_F(GameDataTest, AFreshInstallReadsDefaults) {
    // GameData is shared by the whole process, so clearing it first makes the next read open the
    // file in this test's own folder.
    GameData::Clear();
    EXPECT_EQ(GameData::Get("current_skin", ""), "");
    EXPECT_EQ(GameData::Get("COMPLETED_LEVEL_COUNT", 0), 0);
    EXPECT_EQ(GameData::Storage().Path(), PathOf("data.dat"));
    GameData::Clear();
}

TEST_F(GameDataTest, ClearForgetsUnsavedChangesAndReloadsTheFile) {
    GameData::Clear();
    GameData::Set("current_skin", "red");
    GameData::Save();
    // This value is never saved: Clear drops it and the next read takes "red" from the file.
    GameData::Set("current_skin", "blue");
    GameData::Clear();
    EXPECT_EQ(GameData::Get("current_skin", ""), "red");
    Wallet w;
    w.coins = 4;
    GameData::Store(w, false);
    Wallet back;
    GameData::Load(back, false);
    EXPECT_EQ(back.coins, 4);
    GameData::Clear();
}

}  // namespace
