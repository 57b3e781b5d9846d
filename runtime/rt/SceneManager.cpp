/*
 * Builds, tracks and unloads scenes, and runs queued load and unload requests from update(). A
 * request yields an AsyncOperation that finish() completes, while loadSceneNow() goes straight to
 * build(). New scenes become building_ while their builder runs, and targetScene() prefers that
 * over the active scene. The scene for surviving objects is created on first use, is skipped by
 * single-mode loads and cannot be chosen through setActiveScene().
 */
#include "rt/SceneManager.hpp"

#include <algorithm>
#include <exception>

#include "rt/Log.hpp"
#include "rt/World.hpp"

namespace rt {

GameObject& Scene::createObject(std::string name) {
    GameObject& o = world_->createObject(std::move(name));
    // The world picks the scene of a new object itself, so the object is moved if that was not
    // this one.
    if (o.scene() != this) {
        world_->removeRoot(o);
        world_->addRoot(o, *this);
    }
    return o;
}

void AsyncOperation::onCompleted(std::function<void(AsyncOperation&)> fn) {
    if (!fn)
        return;
    if (done_)
        fn(*this);
    else
        callbacks_.push_back(std::move(fn));
}

void AsyncOperation::finish(bool failed) {
    failed_ = failed;
    // State is set and the list moved out before the callbacks run, so a callback that calls
    // onCompleted() again is served at once instead of growing the list being walked.
    done_ = true;
    progress_ = 1.0f;
    auto list = std::move(callbacks_);
    callbacks_.clear();
    for (auto& fn : list)
        fn(*this);
}

SceneRegistry& SceneRegistry::global() {
    // Built on first use, so registrations made during static initialisation work in whatever
    // order they run.
    static SceneRegistry r;
    return r;
}

void SceneRegistry::add(std::string name, SceneBuilder builder) {
    builders_[std::move(name)] = std::move(builder);
}

const SceneBuilder* SceneRegistry::get(std::string_view name) const {
    auto it = builders_.find(std::string(name));
    return it == builders_.end() ? nullptr : &it->second;
}

SceneManager::SceneManager(World& world) : world_(world) {}
SceneManager::~SceneManager() = default;

void SceneManager::registerScene(std::string name, SceneBuilder builder) {
    builders_[std::move(name)] = std::move(builder);
}

const SceneBuilder* SceneManager::builderFor(std::string_view name) const {
    // A builder registered with this manager hides a global one of the same name.
    auto it = builders_.find(std::string(name));
    if (it != builders_.end())
        return &it->second;
    return SceneRegistry::global().get(name);
}

bool SceneManager::hasScene(std::string_view name) const {
    return builderFor(name) != nullptr;
}

Scene& SceneManager::newScene(std::string name) {
    // Scenes are held by pointer, so references to them stay valid when the vector grows.
    scenes_.push_back(std::make_unique<Scene>(world_, nextHandle_++, std::move(name)));
    return *scenes_.back();
}

Scene& SceneManager::targetScene() {
    if (building_)
        return *building_;
    if (active_)
        return *active_;
    Scene& s = newScene("Untitled");
    s.loaded_ = true;
    active_ = &s;
    return s;
}

Scene& SceneManager::dontDestroyOnLoadScene() {
    if (!ddol_) {
        ddol_ = &newScene(std::string(kDontDestroyOnLoad));
        ddol_->loaded_ = true;
    }
    return *ddol_;
}

void SceneManager::dontDestroyOnLoad(GameObject& object) {
    // Scenes list root objects only, so passing a child moves its whole hierarchy.
    GameObject& root = object.root();
    Scene& target = dontDestroyOnLoadScene();
    if (root.scene() == &target)
        return;
    world_.removeRoot(root);
    world_.addRoot(root, target);
}

Scene* SceneManager::sceneByName(std::string_view name) const {
    for (const auto& s : scenes_)
        if (s->name() == name)
            return s.get();
    return nullptr;
}

Scene* SceneManager::sceneByHandle(int handle) const {
    for (const auto& s : scenes_)
        if (s->handle() == handle)
            return s.get();
    return nullptr;
}

bool SceneManager::setActiveScene(Scene& scene) {
    // Comparing addresses by handle rejects a Scene object that this manager does not hold.
    if (sceneByHandle(scene.handle()) != &scene || &scene == ddol_)
        return false;
    active_ = &scene;
    return true;
}

void SceneManager::unload(Scene& scene) {
    // Iterates over a copy, so the loop does not depend on roots_ staying unchanged while objects
    // are destroyed.
    for (GameObject* r : std::vector<GameObject*>(scene.roots_))
        r->destroy();
    scene.loaded_ = false;
    // Emitted while the Scene still exists; listeners must not keep the reference, because the
    // object is freed when this function returns.
    sceneUnloaded.emit(scene);
    // its objects are marked; they leave the world at the end of this frame
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& p) { return p.get() == &scene; });
    if (it == scenes_.end())
        return;
    std::unique_ptr<Scene> dead = std::move(*it);
    scenes_.erase(it);
    if (active_ == &scene) {
        active_ = nullptr;
        // The earliest created of the remaining scenes becomes active, or none if only the
        // surviving-objects scene is left.
        for (const auto& s : scenes_)
            if (s.get() != ddol_) {
                active_ = s.get();
                break;
            }
    }
    if (building_ == &scene)
        building_ = nullptr;
}

Scene* SceneManager::build(std::string_view name, LoadSceneMode mode) {
    // The lookup comes before any unloading, so an unknown name leaves the current scenes in
    // place.
    const SceneBuilder* builder = builderFor(name);
    if (!builder) {
        logError("scene \"" + std::string(name) + "\" is not registered");
        return nullptr;
    }
    const SceneBuilder fn = *builder;  // the builder may register scenes and move the table
    if (mode == LoadSceneMode::Single) {
        // Collected first because unload() erases from scenes_.
        std::vector<Scene*> old;
        for (const auto& s : scenes_)
            if (s.get() != ddol_)
                old.push_back(s.get());
        for (Scene* s : old)
            unload(*s);
    }
    Scene& scene = newScene(std::string(name));
    if (mode == LoadSceneMode::Single || !active_)
        active_ = &scene;
    // Saved so that a builder which loads another scene additively gets its own scene back as the
    // target afterwards.
    Scene* prev = building_;
    building_ = &scene;
    {
        World::LifecycleBatch batch(world_);
        try {
            fn(scene);
        } catch (const std::exception& e) {
            // The scene is kept with whatever was built before the exception, and the caller still
            // receives it.
            logError("building scene \"" + std::string(name) + "\" failed: " + e.what());
        }
        scene.loaded_ = true;
    }  // awake / onEnable of the whole scene here
    building_ = prev == &scene ? nullptr : prev;
    sceneLoaded.emit(scene, mode);
    return &scene;
}

Scene* SceneManager::loadSceneNow(std::string_view name, LoadSceneMode mode) {
    return build(name, mode);
}

AsyncOperationPtr SceneManager::loadScene(std::string_view name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = std::string(name);
    if (!hasScene(name)) {
        logError("scene \"" + std::string(name) + "\" is not registered");
        // The operation is returned already finished, so a callback added later runs immediately.
        op->finish(true);
        return op;
    }
    pending_.push_back(Pending{op, std::string(name), mode, false, 0});
    return op;
}

AsyncOperationPtr SceneManager::unloadScene(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = std::string(name);
    if (!sceneByName(name)) {
        logError("unloadScene: scene \"" + std::string(name) + "\" is not loaded");
        op->finish(true);
        return op;
    }
    // The mode is not read for unload requests; the name is looked up again when update() runs.
    pending_.push_back(Pending{op, std::string(name), LoadSceneMode::Additive, true, 0});
    return op;
}

void SceneManager::update() {
    if (pending_.empty())
        return;
    std::vector<Pending> list;
    // Builders and callbacks may queue more requests, so pending_ is emptied before the walk and
    // new entries land there without disturbing it.
    list.swap(pending_);
    std::vector<Pending> keep;
    for (Pending& p : list) {
        ++p.frames;
        if (p.unload) {
            Scene* s = sceneByName(p.name);
            if (s && s != ddol_)
                unload(*s);
            // Fails if the scene has gone since the request was queued.
            p.op->finish(s == nullptr);
            continue;
        }
        // A load takes two updates: the first raises frames from 0 to 1 and reports progress 0.5,
        // the second raises it to 2 and builds.
        if (p.frames < 2) {
            p.op->progress_ = 0.5f;
            keep.push_back(std::move(p));
            continue;
        }
        Scene* s = build(p.name, p.mode);
        p.op->finish(s == nullptr);
    }
    // operations requested while these ran were appended to pending_
    for (Pending& p : pending_)
        keep.push_back(std::move(p));
    pending_ = std::move(keep);
}

}  // namespace rt
