// A loaded scene: a name, a handle and its root objects in order. Scenes are built in code by a
// builder registered under the scene's name (see SceneManager). The special scene
// "DontDestroyOnLoad" holds the objects that survive scene changes.
#pragma once

#include <string>
#include <vector>

namespace rt {

class GameObject;
class World;

class Scene {
  public:
    Scene(World& world, int handle, std::string name)
        : world_(&world), handle_(handle), name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    World& world() const { return *world_; }
    const std::vector<GameObject*>& rootObjects() const { return roots_; }
    // Creates a root object in this scene.
    GameObject& createObject(std::string name);

  private:
    friend class World;
    friend class SceneManager;
    friend class GameObject;
    World* world_;
    int handle_;
    std::string name_;
    bool loaded_ = false;
    std::vector<GameObject*> roots_;
};

}  // namespace rt
