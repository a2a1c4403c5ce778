// cragwatch-bake: bakes the characters' skinned clips into the vertex-animation texture, the
// baked meshes and their BakedAnimationData assets, and writes them into the content
// folder's baked/ (or --out DIR). The same input always gives the same files, so the output
// is kept in the repository and the game never bakes at run time.
//
// What is baked is the tool's own setting, like the baking component's authored list: each
// model names a BodyAsset file of the content folder (its generator and proportions) and
// the humanoid clips to bake, in order; the first clip of each model is its default.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "content/art/ArtGenerators.h"
#include "content/art/HumanoidClips.h"
#include "engine/authoring/SkinnedBody.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "rendering/BakedSkinMesh/AnimationBaking.h"

namespace {

using namespace Engine;
using Kestrune::BakedSkinMesh::AnimationClipData;
using Kestrune::BakedSkinMesh::AnimationToTexture;
using Kestrune::BakedSkinMesh::AnimData;

struct ModelSetting {
    const char* dataName;
    const char* bodyFile;                              // below the content folder
    std::vector<std::pair<const char*, float>> clips;  // clip name, playback speed
};

const ModelSetting Models[] = {
    {"runner",
     "runners/assets/runnerBody.json",
     {{"Idle", 1.f}, {"Walk", 1.f}, {"Run", 1.f}, {"Victory", 1.f}}},
    {"blue", "monsters/assets/blueBody.json", {{"Idle", 1.f}, {"Walk", 1.f}}},
};

bool ReadBody(const std::string& path, Authoring::BodyAsset& body) {
    std::ifstream f(path);
    nlohmann::json j = nlohmann::json::parse(f, nullptr, false);
    if (j.is_discarded() || !j.contains("generator")) {
        std::cerr << "cragwatch-bake: cannot read the body in \"" << path << "\"\n";
        return false;
    }
    body.SetAssetName(j.value("id", std::string("body")));
    body.generator = j["generator"].get<std::string>();
    const auto& s = j.value("shape", nlohmann::json::object());
    body.shape.height = s.value("height", 1.f);
    body.shape.width = s.value("width", 1.f);
    body.shape.headSize = s.value("headSize", 1.f);
    body.shape.thickness = s.value("thickness", 1.f);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Bakes the characters' clips into vertex-animation content"};
    std::string content = std::string(CW_SOURCE_DIR) + "/content";
    std::string out;
    bool verbose = false;
    cli.add_option("--content", content, "content folder the bodies are read from");
    cli.add_option("--out", out, "output folder (default: the content folder's baked/)");
    cli.add_flag("--verbose", verbose, "log every sampled frame");
    CLI11_PARSE(cli, argc, argv);
    if (out.empty()) out = content + "/baked";
    if (!verbose) Log::SetMinimumConsoleLevel(LogLevel::Warning);

    Cragwatch::Art::RegisterArtGenerators();
    Application app;
    app.Scenes().Register("bake", [](Scene&) {});
    app.Scenes().LoadScene("bake");
    Scene& scene = app.Scenes().ActiveScene();

    std::vector<std::unique_ptr<Authoring::BodyAsset>> bodies;
    auto& bakerObject = scene.CreateObject("Baker");
    auto& baker = bakerObject.AddComponent<AnimationToTexture>();
    baker.framesPerSecond = 60;
    float x = 0.f;
    for (const ModelSetting& m : Models) {
        auto body = std::make_unique<Authoring::BodyAsset>();
        if (!ReadBody(content + "/" + m.bodyFile, *body)) return 1;
        auto& target = scene.CreateObject(m.dataName);
        target.SetPosition({x, 0.f, 0.f});  // sampled in the model's own frame anyway
        x += 3.f;
        Authoring::BodyAsset* raw = body.get();
        target.AddConfiguredComponent<Authoring::SkinnedBody>(
            [raw](Authoring::SkinnedBody& s) { s.body = raw; });
        bodies.push_back(std::move(body));
        AnimData a;
        a.dataName = m.dataName;
        a.target.Reset(&target);
        for (auto [name, speed] : m.clips) {
            const AnimationClip* clip = Cragwatch::Art::FindHumanoidClip(name);
            if (!clip) {
                std::cerr << "cragwatch-bake: no clip \"" << name << "\"\n";
                return 1;
            }
            a.clips.push_back(AnimationClipData{clip, speed, false});
        }
        baker.animDatas.push_back(std::move(a));
    }
    auto output = baker.Do();
    if (output.models.size() != baker.animDatas.size()) {
        std::cerr << "cragwatch-bake: a model could not be baked\n";
        return 1;
    }
    if (!baker.Write(output, out)) return 1;
    std::cout << "cragwatch-bake: " << output.models.size() << " models, texture "
              << output.texture->Width() << " x " << output.texture->Height() << " into " << out
              << "\n";
    app.Scenes().UnloadAll();
    return 0;
}
