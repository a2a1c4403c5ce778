// Scenes and the scene manager. A scene is a named set of root objects built by a
// registered builder. Loads replace the active scene (single mode); objects moved to the
// persistent scene (DontDestroyOnLoad) survive them. Asynchronous loads report progress,
// stop at 0.9 until activation is allowed, then swap scenes at the start of a frame.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"

namespace Engine {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    // A new active root object; components added to it enable at once.
    SceneObject& CreateObject(std::string name);
    size_t RootCount() const { return roots_.size(); }
    SceneObject* Root(size_t i) const { return i < roots_.size() ? roots_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }
    // Object by path from the root ("Canvas/Popup"), or nullptr.
    SceneObject* Find(std::string_view path) const;
    // Destroys every root object (hooks run now).
    void DestroyAll();

private:
    friend class SceneObject;
    friend class SceneManager;
    friend class Lifecycle;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    bool constructing_ = false;  // while its builder runs nothing enables
};

struct AsyncOperation {
    std::string sceneName;
    float progress = 0.f;
    // While false the load stops at 0.9 and the current scene stays.
    bool allowSceneActivation = true;
    bool isDone = false;
    Event<> completed;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    SceneManager();
    ~SceneManager();

    static SceneManager& Instance();

    void Register(std::string name, Builder builder);
    bool Has(std::string_view name) const;
    std::vector<std::string> Names() const;

    Scene& ActiveScene() { return *active_; }
    Scene& PersistentScene() { return *persistent_; }
    // Moves a root object (or the root of `object`'s tree) to the persistent scene.
    void DontDestroyOnLoad(SceneObject& object);

    // Replaces the active scene now.
    void LoadScene(const std::string& name);
    // Starts a load that the loop advances; the operation lives for the whole run.
    // An unknown name logs an error and gives an operation that never completes.
    AsyncOperation& LoadSceneAsync(const std::string& name);
    bool IsLoading() const;

    // Loop side: advances pending loads (called once per frame, before the fixed steps).
    void Update();
    // Destroys every scene's objects (shutdown).
    void UnloadAll();

    Event<Scene&> sceneLoaded;
    // Raised when a load starts replacing the active scene, before its objects go.
    Event<const std::string&> sceneChanging;

private:
    void Activate(const std::string& name);
    std::map<std::string, Builder, std::less<>> builders_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::deque<std::unique_ptr<AsyncOperation>> operations_;
    AsyncOperation* pending_ = nullptr;
    AsyncOperation* pendingNext_ = nullptr;
    int pendingFrames_ = 0;
};

}  // namespace Engine
