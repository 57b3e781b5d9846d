// A node of the scene tree: name, tag, parent, ordered children, local transform (position,
// scale, rotation in degrees), active flag and owned components. Objects are created and owned
// by the World (World::createObject / instantiate); hold ObjectIds across frames, not pointers.
// destroy() only marks: the object stays readable (isDestroyed() true) until the end of the frame.
//
// Transforms are 2D-oriented: world position = parent's world position + parent's world
// rotation about z applied to (parent's world scale * local position); world scale multiplies,
// world rotation adds (exact for rotations about z, the only ones the screens use).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "rt/Math.hpp"
#include "rt/ObjectId.hpp"

namespace rt {

class Component;
class World;
class Scene;

class GameObject {
  public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    ObjectId id() const { return id_; }
    World& world() const { return *world_; }
    Scene* scene() const;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    // --- hierarchy ---
    GameObject* parent() const { return parent_; }
    // Moves the object under parent (null: to the root of its scene), as the last child. With
    // worldPositionStays the world position, scale and rotation are kept.
    void setParent(GameObject* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    GameObject* child(std::size_t index) const {
        return index < children_.size() ? children_[index] : nullptr;
    }
    const std::vector<GameObject*>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling() { setSiblingIndex(1 << 30); }
    GameObject& root();
    bool isChildOf(const GameObject& ancestor) const;  // true for itself too
    // Path of child names below this object, "A/B/C"; inactive children included.
    GameObject* findChild(std::string_view path) const;
    // Depth-first search of all descendants by name; inactive ones included.
    GameObject* findInChildren(std::string_view name) const;

    // --- transform ---
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return localRotation_; }
    void setLocalEulerAngles(Vec3 degrees) { localRotation_ = degrees; }
    float localAngle() const { return localRotation_.z; }  // about the screen axis, degrees
    void setLocalAngle(float degrees) { localRotation_.z = degrees; }

    Vec3 position() const;
    void setPosition(Vec3 world);
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 world);
    float angle() const { return eulerAngles().z; }
    // Local point of this object -> world point, and back.
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    // --- activation ---
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // --- components ---
    template <class T, class... A>
    T& addComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from rt::Component");
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    // Adds an already built component (e.g. a clone).
    Component& addComponent(std::unique_ptr<Component> component);

    // The first component of type T (or deriving from / implementing T) not marked destroyed.
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    // This object and its descendants, depth-first; inactive ones only if asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Marks this object and its descendants for destruction at the end of the frame.
    void destroy();
    bool isDestroyed() const { return destroyed_; }

  private:
    friend class World;
    GameObject(World& world, ObjectId id, std::string name);
    void attach(std::unique_ptr<Component> component);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;
    void refreshActiveInHierarchy();

    World* world_;
    ObjectId id_;
    std::string name_;
    std::string tag_ = "Untagged";
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_;
    Vec3 localScale_ = Vec3::one();
    Vec3 localRotation_;
    int sceneHandle_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
};

}  // namespace rt

#include "rt/Component.hpp"

namespace rt {

template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_) {
        if (c->isDestroyed())
            continue;
        if (auto* t = dynamic_cast<T*>(c.get()))
            return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (c->isDestroyed())
            continue;
        if (auto* t = dynamic_cast<T*>(c.get()))
            out.push_back(t);
    }
    return out;
}

template <class T>
void GameObject::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_)
        return;
    for (const auto& c : components_) {
        if (c->isDestroyed())
            continue;
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly)
                return;
        }
    }
    for (GameObject* ch : children_) {
        ch->collectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty())
            return;
    }
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (T* t = o->getComponent<T>())
            return t;
    return nullptr;
}

}  // namespace rt
