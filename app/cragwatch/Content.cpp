#include "app/cragwatch/Content.h"

#include <iostream>
#include <system_error>

#include "app/cragwatch/PopupsScene.h"
#include "content/art/ArtGenerators.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/authoring/EngineTypes.h"
#include "engine/log/Log.h"
#include "engine/render/RenderAssets.h"
#include "framework/core/Pools.h"
#include "framework/core/Ticker.h"
#include "framework/registration/FrameworkTypes.h"
#include "game/match/ContentChecks.h"
#include "game/registration/GameTypes.h"

namespace Cragwatch::App {

std::filesystem::path ContentDir(const Options& options) {
    if (!options.contentDir.empty()) return options.contentDir;
    std::filesystem::path source = std::filesystem::path(CW_SOURCE_DIR) / "content";
    std::error_code ec;
    if (std::filesystem::is_directory(source, ec)) return source;
    // An installed game keeps its content beside the executable.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path("content") : exe.parent_path() / "content";
}

std::unique_ptr<GameContent> LoadContent(const Options& options) {
    auto content = std::make_unique<GameContent>();
    Kestrune::Content::RegisterFrameworkTypes(content->types);
    Engine::Authoring::RegisterEngineTypes(content->types);
    Cragwatch::RegisterGameTypes(content->types);
    RegisterPopupsSceneTypes(content->types);
    std::filesystem::path dir = ContentDir(options);
    // Sounds and art are named by content; sound and image files are found below the content
    // folder.
    Cragwatch::Art::RegisterArtGenerators();
    Engine::AudioClipAsset::SetContentRoot(dir);
    Engine::TextureAsset::SetContentRoot(dir.string());
    auto errors = content->database.LoadDirectory(dir);
    // The assets every scene of the game runs on; a copy of the content without them would
    // load as a handful of files and fail only when a scene starts.
    struct Required {
        const char* id;
        const char* type;
        bool (*is)(const Engine::DataAsset*);
    };
    const Required required[] = {
        {"ticker", "Ticker",
         [](const Engine::DataAsset* a) {
             return dynamic_cast<const Kestrune::Core::Ticker*>(a) != nullptr;
         }},
        {"pools", "Pools",
         [](const Engine::DataAsset* a) {
             return dynamic_cast<const Kestrune::Pools::Pools*>(a) != nullptr;
         }},
    };
    for (const Required& r : required)
        if (!r.is(content->database.FindAsset(r.id)))
            errors.push_back(
                {dir.string(), "",
                 std::string("the game needs a ") + r.type + " asset with id \"" + r.id + "\""});
    // Mistakes that only a whole match would show (a roster too big for its names, ...).
    if (errors.empty()) errors = Cragwatch::CheckMatchContent(content->database, dir);
    if (!errors.empty()) {
        std::cerr << "cragwatch: " << errors.size()
                  << (errors.size() == 1 ? " problem" : " problems") << " in content "
                  << dir.string() << ":\n";
        for (auto& e : errors) std::cerr << "  " << e.ToString() << "\n";
        return nullptr;
    }
    Engine::Log::Info("content " + dir.string() + ": " +
                      std::to_string(content->database.DocumentCount()) + " files");
    return content;
}

}  // namespace Cragwatch::App
