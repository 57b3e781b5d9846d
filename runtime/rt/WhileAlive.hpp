// whileAlive(component, fn): a callback for work that may end after the component is gone (a
// server reply, a click on another object). When it runs it looks the component up again by its
// object's id and calls fn(component, args...) only while that object is still there and still
// has such a component; otherwise it does nothing. The world must outlive the callback.
#pragma once

#include <utility>

#include "rt/GameObject.hpp"
#include "rt/World.hpp"

namespace rt {

template <class C, class F>
auto whileAlive(C& component, F fn) {
    World* world = &component.world();
    const ObjectId id = component.objectId();
    return [world, id, fn = std::move(fn)](auto&&... args) {
        GameObject* o = world->get(id);
        if (C* c = o != nullptr ? o->getComponent<C>() : nullptr) fn(*c, std::forward<decltype(args)>(args)...);
    };
}

}  // namespace rt
