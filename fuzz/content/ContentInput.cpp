/*
 * Splits one input into documents, loads them as a set and, if no errors come back, registers and
 * loads every scene and runs one frame. The registry is filled before the database is built on it.
 */
#include "ContentInput.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/authoring/EngineTypes.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Application.h"
#include "engine/log/Log.h"
#include "engine/physics/Layers.h"
#include "framework/registration/FrameworkTypes.h"

namespace Cragwatch::Fuzz {

void LoadContentInput(const uint8_t* data, size_t size) {
    std::vector<std::pair<std::string, std::string>> files;
    std::string current;
    // Runs one step past the data so that the last document needs no closing NUL: "a", NUL, "b"
    // gives f0.json and f1.json, and empty input gives one empty document.
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            files.emplace_back("f" + std::to_string(files.size()) + ".json", std::move(current));
            // A moved-from string has unspecified contents, so it is cleared before reuse.
            current.clear();
            // Input after the sixteenth document is ignored.
            if (files.size() == 16) break;
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    Engine::Content::TypeRegistry types;
    Kestrune::Content::RegisterFrameworkTypes(types);
    Engine::Authoring::RegisterEngineTypes(types);
    Engine::Layers::Reset();  // settings of an earlier input must not leak into this one
    Engine::Content::ContentDatabase db(types);
    auto errors = db.LoadFiles(files);
    // Builds each message so that the error text code is exercised too.
    for (auto& e : errors) (void)e.ToString();
    if (!errors.empty()) return;
    // Clean content must also build: every scene, then every dump.
    Engine::Log::SetConsole(false);
    {
        // The inner scope destroys the application before console logging is switched back on.
        Engine::Application app;
        db.RegisterScenes(app.Scenes());
        for (const std::string& id : db.SceneIds()) app.Scenes().LoadScene(id);
        app.RunFrame(0.016f);
    }
    Engine::Log::SetConsole(true);
}

}  // namespace Cragwatch::Fuzz
