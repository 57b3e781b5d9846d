/*
 * Implements the scene tree node: linking, ordering, lookup, transforms, activation and component
 * attachment. Only local transforms are stored; world values are worked out through the parent
 * chain on request, so moving a parent needs no update of its children. The effective active flag
 * is cached instead, and must be refreshed down the tree when a flag or a parent changes. An
 * object sits either in its parent's child list or among its scene's roots, and the world is told
 * of changes it has to act on.
 */
#include "rt/GameObject.hpp"

#include <algorithm>

#include "rt/Log.hpp"
#include "rt/World.hpp"

namespace rt {

GameObject::GameObject(World& world, ObjectId id, std::string name)
    : world_(&world), id_(id), name_(std::move(name)) {}

GameObject::~GameObject() = default;

Scene* GameObject::scene() const {
    return world_->sceneOf(*this);
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_)
        return;
    // Since isChildOf also accepts the object itself, this rejects self-parenting as well as
    // cycles, which would make the parent walks endless.
    if (parent && parent->isChildOf(*this)) {
        logError("setParent: \"" + name_ + "\" cannot become a child of its own descendant");
        return;
    }
    if (parent && parent->world_ != world_)
        return;
    // World values and the scene are read before any link changes, because they depend on the old
    // parent.
    const Vec3 worldPos = position();
    const Vec3 worldScale = lossyScale();
    const Vec3 worldRot = eulerAngles();
    Scene* oldScene = scene();

    if (parent_) {
        std::erase(parent_->children_, this);
        parent_ = nullptr;
    } else {
        world_->removeRoot(*this);
    }
    if (parent) {
        parent->children_.push_back(this);
        parent_ = parent;
        const int handle = parent->sceneHandle_;
        // The whole subtree takes over the new parent's scene handle; an explicit stack replaces
        // recursion.
        std::vector<GameObject*> stack{this};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            o->sceneHandle_ = handle;
            for (GameObject* c : o->children_)
                stack.push_back(c);
        }
    } else {
        world_->addRoot(*this, oldScene ? *oldScene : world_->scenes().targetScene());
    }

    if (worldPositionStays) {
        setPosition(worldPos);
        setEulerAngles(worldRot);
        if (parent_) {
            // World scale multiplies down the chain, so the local one is a quotient: world 2 under
            // a parent of 4 gives 0.5. A zero parent axis gives 0 rather than a division by zero.
            const Vec3 ps = parent_->lossyScale();
            localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                           ps.z != 0 ? worldScale.z / ps.z : 0};
        } else {
            localScale_ = worldScale;
        }
    }
    const bool was = activeInHierarchy_;
    refreshActiveInHierarchy();
    if (was != activeInHierarchy_)
        world_->refreshTree(*this);
}

int GameObject::siblingIndex() const {
    const std::vector<GameObject*>* list = parent_ ? &parent_->children_ : nullptr;
    if (!list) {
        Scene* s = scene();
        if (!s)
            return 0;
        list = &s->rootObjects();
    }
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : int(it - list->begin());
}

void GameObject::setSiblingIndex(int index) {
    std::vector<GameObject*>* list = nullptr;
    if (parent_) {
        list = &parent_->children_;
    } else if (Scene* s = scene()) {
        list = &s->roots_;
    }
    if (!list)
        return;
    auto it = std::find(list->begin(), list->end(), this);
    if (it == list->end())
        return;
    list->erase(it);
    // Clamped after the erase, so the index is the final position: moving A to 2 in A, B, C gives
    // B, C, A. Very large values mean last, which setAsLastSibling relies on.
    index = std::clamp(index, 0, int(list->size()));
    list->insert(list->begin() + index, this);
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return *o;
}

bool GameObject::isChildOf(const GameObject& ancestor) const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o == &ancestor)
            return true;
    return false;
}

// Takes the first live match at each level and never backtracks: with two children named "A", only
// the first is searched for "A/B". Empty segments are skipped, so "A//B" equals "A/B", and an
// empty path gives null.
GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (seg.empty())
            continue;
        const GameObject* next = nullptr;
        for (const GameObject* c : cur->children_) {
            if (!c->destroyed_ && c->name_ == seg) {
                next = c;
                break;
            }
        }
        if (!next)
            return nullptr;
        cur = next;
    }
    return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

GameObject* GameObject::findInChildren(std::string_view name) const {
    for (GameObject* c : children_) {
        // Skipping a destroyed child skips its descendants too.
        if (c->destroyed_)
            continue;
        if (c->name_ == name)
            return c;
        if (GameObject* g = c->findInChildren(name))
            return g;
    }
    return nullptr;
}

Vec3 GameObject::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void GameObject::setPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
}

Vec3 GameObject::lossyScale() const {
    return parent_ ? scaled(parent_->lossyScale(), localScale_) : localScale_;
}

Vec3 GameObject::eulerAngles() const {
    return parent_ ? parent_->eulerAngles() + localRotation_ : localRotation_;
}

void GameObject::setEulerAngles(Vec3 world) {
    localRotation_ = parent_ ? world - parent_->eulerAngles() : world;
}

// Scales, rotates, then translates. With position (10, 0), scale 2 and angle 180, local (1, 0)
// becomes (2, 0), then (-2, 0), then (8, 0).
Vec3 GameObject::transformPoint(Vec3 local) const {
    const Vec3 s = lossyScale();
    const Vec2 v = rotateDegrees({local.x * s.x, local.y * s.y}, angle());
    const Vec3 p = position();
    return {p.x + v.x, p.y + v.y, p.z + local.z * s.z};
}

// Undoes transformPoint in reverse order. An axis with zero scale cannot be recovered and yields
// 0.
Vec3 GameObject::inverseTransformPoint(Vec3 world) const {
    const Vec3 s = lossyScale();
    const Vec3 d = world - position();
    const Vec2 v = rotateDegrees(d.xy(), -angle());
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? d.z / s.z : 0};
}

// The own flag is set before the children are visited, since they read it from their parent.
void GameObject::refreshActiveInHierarchy() {
    activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    for (GameObject* c : children_)
        c->refreshActiveInHierarchy();
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    const bool was = activeInHierarchy_;
    refreshActiveInHierarchy();
    // Under an inactive parent the effective flag stays false, so only activeSelf_ changes and the
    // world is not notified.
    if (was != activeInHierarchy_)
        world_->refreshTree(*this);
}

Component& GameObject::addComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    attach(std::move(component));
    return ref;
}

void GameObject::attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    // The component itself does not move when the pointer does, so this reference stays good. The
    // world is told last, once the owner is set and the component is in the list.
    Component& c = *component;
    components_.push_back(std::move(component));
    world_->componentAdded(c);
}

void GameObject::destroy() {
    world_->markDestroyed(*this);
}

}  // namespace rt
