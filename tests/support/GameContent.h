// The game's authored content for tests of the game layer: every folder of content/ except
// the app's widget gallery, whose types live in the executable. Header-only: each test binary
// that reads the real content includes it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "content/art/ArtGenerators.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/authoring/EngineTypes.h"
#include "engine/content/ContentDatabase.h"
#include "engine/render/RenderAssets.h"
#include "framework/registration/FrameworkTypes.h"
#include "game/registration/GameTypes.h"

namespace Cragwatch::Testing {

inline std::filesystem::path ContentRoot() {
    return std::filesystem::path(CW_SOURCE_DIR) / "content";
}

// Teaches `types` every layer's authored types, as the game does before it reads content.
inline void RegisterEveryLayer(Engine::Content::TypeRegistry& types) {
    Kestrune::Content::RegisterFrameworkTypes(types);
    Engine::Authoring::RegisterEngineTypes(types);
    Engine::RegisterRenderTypes(types);
    RegisterGameTypes(types);
}

// Loads the content into `db`, whose registry must already know every layer's types.
inline Engine::Content::ContentErrors LoadGameContent(Engine::Content::ContentDatabase& db) {
    namespace fs = std::filesystem;
    const fs::path root = ContentRoot();
    Art::RegisterArtGenerators();
    Engine::AudioClipAsset::SetContentRoot(root);
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const fs::path rel = fs::relative(e.path(), root);
        if (!e.is_regular_file() || e.path().extension() != ".json" ||
            rel.begin()->string() == "popups")
            continue;
        std::ifstream in(e.path());
        files.emplace_back(rel.generic_string(),
                           std::string(std::istreambuf_iterator<char>(in), {}));
    }
    std::sort(files.begin(), files.end());
    return db.LoadFiles(files);
}

}  // namespace Cragwatch::Testing
