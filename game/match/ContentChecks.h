// Authoring mistakes that the content loader cannot see field by field but that would stop
// a match: a skin catalogue with no skin besides the worn one, a bot name pool smaller than
// a chapter's roster, a chapter whose monsters open no zone with box areas (or no manhole
// for its Purple), an Orange patrol route without points, a chapter without a goal. Each is
// reported with the file and the field, like the loader's own problems, before anything runs.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/ContentDatabase.h"
#include "engine/content/ContentError.h"

namespace Cragwatch {

// `files` are the documents `db` was loaded from, as (file name, text).
Engine::Content::ContentErrors CheckMatchContent(
    const Engine::Content::ContentDatabase& db,
    const std::vector<std::pair<std::string, std::string>>& files);
// The same over every *.json below `dir` (names relative to it, as the loader gives them).
Engine::Content::ContentErrors CheckMatchContent(const Engine::Content::ContentDatabase& db,
                                                 const std::filesystem::path& dir);

}  // namespace Cragwatch
