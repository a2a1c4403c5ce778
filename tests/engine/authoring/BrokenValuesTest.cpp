// Mistakes in the engine's authored fields get the loader's usual messages; values the
// loader cannot judge (a layer name, a mass) are refused when applied, with a log line.
#include "AuthoringFixture.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"

using namespace Engine;
using namespace AuthoringTest;

namespace {
// A template with one component whose fields are `fields` (a JSON object's inside).
std::pair<std::string, std::string> OneComponent(const std::string& type,
                                                 const std::string& fields) {
    // The file name, the id and the single component are fixed, which is why expected paths begin
    // with "t.json /components/0" and why the template is later looked up as "t". The strings are
    // pasted in unescaped after a comma, so fields must hold at least one well-formed JSON member.
    return {"t.json", R"({"type": "ObjectTemplate", "id": "t", "components": [{"type": ")" + type +
                          "\", " + fields + "}]}"};
}
// A real asset of the wrong type. Referring to it must give a different message from referring to
// an id that does not exist, as the "missing clip" case does.
const std::pair<std::string, std::string> kClip{"wave.json",
                                                R"({"type": "AnimationClipAsset", "id": "wave"})"};
}  // namespace

// Loads one faulty value at a time and compares the full message: file, path to the value, what
// was expected and what was found. List entries appear in the path by index, so the second
// constraint is /constraints/1 and the first key of a clip's first curve is /curves/0/rotation/0.
TEST_F(AuthoringFixture, BrokenFieldValuesAreReportedWithTheirPath) {
    struct Case {
        const char* what;
        Files files;
        std::string expected;
    };
    const Case cases[] = {
        {"unknown enum name",
         {OneComponent("CapsuleCollider", R"("direction": "W")")},
         "t.json /components/0/direction: expected one of X, Y, Z, found the string \"W\""},
        {"unknown group",
         {OneComponent("AudioSource", R"("group": "Voice")")},
         "t.json /components/0/group: expected one of Sound, Music, found the string \"Voice\""},
        {"wrong type",
         {OneComponent("Rigidbody", R"("mass": "heavy")")},
         "t.json /components/0/mass: expected a number, found the string \"heavy\""},
        {"constraints not a list",
         {OneComponent("Rigidbody", R"("constraints": "FreezeAll")")},
         "t.json /components/0/constraints: expected an array, found the string \"FreezeAll\""},
        {"unknown constraint",
         {OneComponent("Rigidbody", R"("constraints": ["FreezeAll", "Lock"])")},
         "t.json /components/0/constraints/1: expected one of FreezePositionX, FreezePositionY, "
         "FreezePositionZ, FreezeRotationX, FreezeRotationY, FreezeRotationZ, FreezePosition, "
         "FreezeRotation, FreezeAll, found the string \"Lock\""},
        {"short vector",
         {OneComponent("BoxCollider", R"("size": [1, 2])")},
         "t.json /components/0/size: expected an array of 3 numbers [x, y, z], found an array"},
        {"misspelt field",
         {OneComponent("NavigationAgent", R"("stopingDistance": 1)")},
         "t.json /components/0/stopingDistance: unknown field \"stopingDistance\" for "
         "NavigationAgent"},
        {"asset of the wrong type",
         {kClip, OneComponent("Animator", R"("controller": "wave")")},
         "t.json /components/0/controller: asset \"wave\" is an AnimationClipAsset, expected an "
         "AnimatorControllerAsset"},
        {"missing clip",
         {OneComponent("SampleAnim", R"("clip": "splat")")},
         "t.json /components/0/clip: no asset with id \"splat\" (expected an AnimationClipAsset)"},
        {"bad key in a clip",
         {{"c.json", R"({"type": "AnimationClipAsset", "id": "c",
                         "curves": [{"bone": "Hips", "rotation": [{"time": "soon"}]}]})"}},
         "c.json /curves/0/rotation/0/time: expected a number, found the string \"soon\""},
        {"unknown layer name",
         {{"t.json", R"({"type": "ObjectTemplate", "id": "t", "layer": "Ghost"})"}},
         "t.json /layer: unknown layer \"Ghost\""},
        {"layer index out of range",
         {{"t.json", R"({"type": "ObjectTemplate", "id": "t", "children": [{"layer": 32}]})"}},
         "t.json /children/0/layer: expected a layer name or a whole number from 0 to 31, found "
         "the number 32"},
        {"fractional tile size",
         {{"n.json", R"({"type": "NavigationSettings", "id": "n", "tileSize": 40.5})"}},
         "n.json /tileSize: expected a whole number from -2147483648 to 2147483647, found the "
         "number 40.5"},
    };
    for (const Case& c : cases) {
        // A new database for each case, because the cases reuse the same ids, such as "t". The
        // type registry is shared, since loading content needs the same registered types each
        // time.
        Content::ContentDatabase fresh(types);
        // Comparing the whole list also fails a loader that adds follow-on errors after the first
        // one.
        EXPECT_EQ(Load(fresh, c.files), std::vector<std::string>{c.expected}) << c.what;
    }
}

// These values have the right JSON type and shape, so loading reports nothing. They are turned
// down when the engine takes them over, and the log line is then the only sign of it.
TEST_F(AuthoringFixture, ValuesRefusedWhenAppliedLogAndKeepTheOldValue) {
    struct Case {
        const char* what;
        Files files;
        std::string logged;
    };
    // In the first case "Wall" gives no index and is accepted, leaving "Ghost" as the one unknown
    // name. Index 1 is occupied even in a freshly reset table, and 40 lies beyond the last layer,
    // 31.
    const Case cases[] = {
        {"unknown layer in a pair",
         {{"p.json", R"({"type": "PhysicsSettings", "id": "p", "layers": [{"name": "Wall"}],
                         "ignoreCollisions": [{"a": "Wall", "b": "Ghost"}]})"}},
         "Cannot ignore collisions between 'Wall' and 'Ghost': no layer named 'Ghost'"},
        {"taken layer index",
         {{"p.json",
           R"({"type": "PhysicsSettings", "id": "p", "layers": [{"index": 1, "name": "Wall"}]})"}},
         "Physics layer 1 cannot be named 'Wall': the index or the name is taken"},
        {"layer index out of range",
         {{"p.json",
           R"({"type": "PhysicsSettings", "id": "p", "layers": [{"index": 40, "name": "Wall"}]})"}},
         "Physics layer index 40 of 'Wall' is out of range (0 to 31)"},
        {"non-positive mass",
         {OneComponent("Rigidbody", R"("mass": -2)")},
         "A rigid body's mass must be positive; kept 1"},
    };
    for (const Case& c : cases) {
        // Layer names live in one table shared by the whole process. Without a reset, the "Wall"
        // named by one case would still be there in the next and could change its message.
        Layers::Reset();
        // Made before loading, because the settings cases have no template to instantiate and so
        // must log during Load itself. A new capture per case keeps one case's line from
        // satisfying another.
        LogCapture log;
        Content::ContentDatabase fresh(types);
        EXPECT_EQ(Load(fresh, c.files), std::vector<std::string>{}) << c.what;
        // Present in the mass case alone; for the settings cases this is null and the block is
        // skipped.
        if (auto* t = fresh.FindTemplate("t")) {
            SceneObject& o = Instantiate(*t);
            // The refused -2 leaves the body at its default mass of 1, the value the log line says
            // was kept.
            EXPECT_FLOAT_EQ(o.GetComponent<Rigidbody>()->Mass(), 1.f) << c.what;
        }
        EXPECT_TRUE(log.Contains(c.logged)) << c.what;
    }
}
