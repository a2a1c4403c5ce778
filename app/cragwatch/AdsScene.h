// The "ads" scene: the ads service with the adapter chosen by --ads (the simulated network
// and its mock screens by default), and a panel that asks for a rewarded ad and says how
// the request ended. Headless and screenshot runs ask by themselves.
#pragma once

#include <optional>
#include <string>

#include "app/cragwatch/Options.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Scene.h"

namespace Cragwatch::App {

// The adapter an --ads value names: "editor", "dummy", "network" or "network=URL".
struct AdsChoice {
    std::string mediation = "editor";  // editor, dummy or network
    std::string serverUrl;             // network only; empty keeps the authored one
};
// Nothing for a value that names no adapter.
std::optional<AdsChoice> ParseAdsChoice(const std::string& value);

void RegisterAdsScene(Engine::SceneManager& scenes, const Options& options,
                      const Engine::Content::ContentDatabase& content);

}  // namespace Cragwatch::App
