/*
 * Owns root objects per scene and swaps the active scene for one made by a registered builder.
 * Immediate and asynchronous loads end in the same activation step, which empties the old scene,
 * builds the new one with enabling held back, then enables it root by root. An asynchronous load
 * moves only when Update is called, with one request in progress and one waiting behind it.
 * Destroyed objects leave their scene at once, but their memory is kept until a flush.
 */
#include "engine/core/Scene.h"

#include <stdexcept>

#include "engine/core/Lifecycle.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace Engine {

Scene::~Scene() {
    DestroyAll();
}

SceneObject& Scene::CreateObject(std::string name) {
    auto o = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
    SceneObject& ref = *o;
    o->scene_ = this;
    roots_.push_back(std::move(o));
    // While a builder runs, the root stays under construction until Activate ends it; otherwise
    // its active state is settled here.
    if (constructing_)
        Lifecycle::BeginConstruction(ref, true);
    else
        ref.RefreshActive();
    return ref;
}

// "Canvas/Popup" looks for "Popup" under a root named "Canvas". If that root lacks it, the search
// goes on to the next root of the same name.
SceneObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->Name() == first && !r->IsDestroyed()) {
            if (slash == std::string_view::npos) return r.get();
            if (auto* f = r->Find(path.substr(slash + 1))) return f;
        }
    }
    return nullptr;
}

void Scene::DestroyAll() {
    // Destroy() edits roots_, so walk from the back.
    while (!roots_.empty()) Destroy(*roots_.back());
}

namespace {
// The first manager constructed becomes the current one; later ones do not replace it while it
// lives.
SceneManager*& CurrentManager() {
    static SceneManager* m = nullptr;
    return m;
}
}  // namespace

SceneManager::SceneManager()
    : active_(std::make_unique<Scene>("Untitled")),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    if (!CurrentManager()) CurrentManager() = this;
}

SceneManager::~SceneManager() {
    UnloadAll();
    if (CurrentManager() == this) CurrentManager() = nullptr;
}

SceneManager& SceneManager::Instance() {
    if (!CurrentManager()) {
        static SceneManager fallback;  // code that runs without an Application (tools, tests)
        CurrentManager() = &fallback;
    }
    return *CurrentManager();
}

void SceneManager::Register(std::string name, Builder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::Has(std::string_view name) const {
    return builders_.find(name) != builders_.end();
}

std::vector<std::string> SceneManager::Names() const {
    std::vector<std::string> out;
    for (auto& [n, b] : builders_) out.push_back(n);
    return out;
}

void SceneManager::DontDestroyOnLoad(SceneObject& object) {
    SceneObject* root = &object;
    while (root->Parent()) root = root->Parent();
    if (root->GetScene() == persistent_.get()) return;
    root->SetParentRaw(nullptr, persistent_.get());
}

void SceneManager::Activate(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Log::Error("scene \"" + name + "\" is not registered");
        return;
    }
    sceneChanging.Invoke(name);
    // The old scene's objects go first (their disable and destroy hooks run now).
    active_->DestroyAll();
    // The assignment frees the old Scene itself, so references to it from ActiveScene() end here.
    active_ = std::make_unique<Scene>(name);
    Time::MarkLevelLoaded();
    active_->constructing_ = true;
    it->second(*active_);
    active_->constructing_ = false;
    // Components enable once the whole scene exists, roots in order.
    for (size_t i = 0; i < active_->roots_.size(); ++i) {
        // Indexing rather than iterators, because hooks that run here may create roots and
        // reallocate the list.
        Lifecycle::EndConstruction(*active_->roots_[i]);
    }
    sceneLoaded.Invoke(*active_);
}

void SceneManager::LoadScene(const std::string& name) {
    Activate(name);
}

AsyncOperation& SceneManager::LoadSceneAsync(const std::string& name) {
    // Each operation has its own allocation, so the returned reference stays valid as the deque
    // grows.
    operations_.push_back(std::make_unique<AsyncOperation>());
    AsyncOperation& op = *operations_.back();
    op.sceneName = name;
    if (!Has(name)) {
        Log::Error("scene \"" + name + "\" is not registered");
        return op;
    }
    if (pending_) {
        Log::Warning("scene \"" + name + "\" requested while \"" + pending_->sceneName +
                     "\" is still loading; the new request waits");
    }
    if (!pending_) {
        pending_ = &op;
        pendingFrames_ = 0;
    } else {
        // Queue behind the current one: keep only the latest extra request.
        pendingNext_ = &op;
    }
    return op;
}

bool SceneManager::IsLoading() const {
    return pending_ != nullptr;
}

void SceneManager::Update() {
    if (!pending_) return;
    AsyncOperation& op = *pending_;
    // Loading itself is quick; spread it over a few frames so progress is observable.
    if (op.progress < 0.9f) {
        ++pendingFrames_;
        // Progress reads 0.3, 0.6, then 0.9 over three calls, so activation comes on the fourth at
        // the earliest. The clamp makes the third value exactly 0.9f, which ends the test above.
        op.progress = std::min(0.9f, 0.3f * static_cast<float>(pendingFrames_));
        return;
    }
    if (!op.allowSceneActivation) return;
    // Cleared before activation, so IsLoading() is already false when the builder and the
    // sceneLoaded handlers run.
    pending_ = nullptr;
    Activate(op.sceneName);
    op.progress = 1.f;
    op.isDone = true;
    // Raised after progress and isDone are final, so handlers see a finished operation.
    op.completed.Invoke();
    if (pendingNext_) {
        pending_ = pendingNext_;
        pendingNext_ = nullptr;
        // The waiting request starts its own count from zero on the next Update.
        pendingFrames_ = 0;
    }
}

void SceneManager::UnloadAll() {
    if (active_) active_->DestroyAll();
    if (persistent_) persistent_->DestroyAll();
    // Frees the objects just destroyed now instead of leaving them for the end of a frame.
    FlushDestroyed();
}

}  // namespace Engine
