// Scene registry and loading. A builder creates a scene's objects (scene.createObject, or
// world.createObject, which puts roots into the scene being built); the components it adds are
// awoken and enabled only once the whole builder has run, so awake() may find any object of
// the scene by name.
//
// loadScene() is asynchronous: the returned operation reports progress 0 when asked, 0.5 in the
// next frame, and in the frame after that the scene is built (at the start of the frame, before
// the start phase), progress becomes 1 and isDone() true. A Single load first unloads every
// loaded scene except "DontDestroyOnLoad" (their objects are destroyed at the end of that frame)
// and makes the new scene active; an Additive load keeps the others and the active scene.
// Unknown names fail: the operation is done at once with failed() and an error log line.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rt/Signal.hpp"

namespace rt {

class World;
class Scene;
class GameObject;

enum class LoadSceneMode { Single, Additive };

using SceneBuilder = std::function<void(Scene&)>;

class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& sceneName() const { return sceneName_; }
    // Called once when done (at once if it already is).
    void onCompleted(std::function<void(AsyncOperation&)> fn);

  private:
    friend class SceneManager;
    void finish(bool failed);
    std::string sceneName_;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
    std::vector<std::function<void(AsyncOperation&)>> callbacks_;
};
using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

// Process-wide builders, consulted when a world's own registry has no entry: client code can
// register all its scenes once at start-up.
class SceneRegistry {
  public:
    static SceneRegistry& global();
    void add(std::string name, SceneBuilder builder);
    const SceneBuilder* get(std::string_view name) const;
    bool contains(std::string_view name) const { return get(name) != nullptr; }

  private:
    std::unordered_map<std::string, SceneBuilder> builders_;
};

class SceneManager {
  public:
    static constexpr std::string_view kDontDestroyOnLoad = "DontDestroyOnLoad";

    explicit SceneManager(World& world);
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;
    ~SceneManager();

    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;

    AsyncOperationPtr loadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Builds at once (start-up and tests); returns the scene or null for an unknown name.
    Scene* loadSceneNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads the first loaded scene of that name in the next frame's load phase.
    AsyncOperationPtr unloadScene(std::string_view name);

    Scene* activeScene() const { return active_; }
    bool setActiveScene(Scene& scene);
    std::size_t sceneCount() const { return scenes_.size(); }  // loaded scenes, in load order
    Scene* sceneAt(std::size_t i) const { return i < scenes_.size() ? scenes_[i].get() : nullptr; }
    Scene* sceneByName(std::string_view name) const;
    Scene* sceneByHandle(int handle) const;
    // The scene of survivors; created on first use, never unloaded by Single loads.
    Scene& dontDestroyOnLoadScene();
    // Moves the object's root into the survivors' scene.
    void dontDestroyOnLoad(GameObject& object);

    // The scene new root objects go to: the one being built, else the active one.
    Scene& targetScene();

    Signal<Scene&, LoadSceneMode> sceneLoaded;
    Signal<Scene&> sceneUnloaded;

    // Frame phase, called by the world: advances pending operations.
    void update();

  private:
    struct Pending {
        AsyncOperationPtr op;
        std::string name;
        LoadSceneMode mode = LoadSceneMode::Single;
        bool unload = false;
        int frames = 0;
    };
    const SceneBuilder* builderFor(std::string_view name) const;
    Scene* build(std::string_view name, LoadSceneMode mode);
    void unload(Scene& scene);
    Scene& newScene(std::string name);

    World& world_;
    std::unordered_map<std::string, SceneBuilder> builders_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<Pending> pending_;
    Scene* active_ = nullptr;
    Scene* building_ = nullptr;
    Scene* ddol_ = nullptr;
    int nextHandle_ = 1;
};

}  // namespace rt
