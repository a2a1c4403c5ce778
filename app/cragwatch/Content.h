// The authored content the game runs on: the framework's types and everything loaded from
// the content folder (--content, else the source tree's content/, else content/ next to
// the executable).
#pragma once

#include <filesystem>
#include <memory>

#include "app/cragwatch/Options.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/TypeRegistry.h"

namespace Cragwatch::App {

struct GameContent {
    Engine::Content::TypeRegistry types;
    Engine::Content::ContentDatabase database{types};
};

std::filesystem::path ContentDir(const Options& options);
// Loads the content; on any problem prints all of them and returns nullptr.
std::unique_ptr<GameContent> LoadContent(const Options& options);

}  // namespace Cragwatch::App
