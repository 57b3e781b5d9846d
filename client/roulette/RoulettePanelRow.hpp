// Shared by the panel rows of the roulette screen: rows are copies of a template, so their links
// are ids re-pointed at the copy when it is made, read through these helpers.
#pragma once

#include <string>

#include "rt/GameObject.hpp"
#include "rt/ObjectId.hpp"
#include "rt/World.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/Text.hpp"

namespace roulette::row {

template <class T>
T* component(rt::World& w, rt::ObjectId id) {
  rt::GameObject* o = w.get(id);
  return o != nullptr ? o->getComponent<T>() : nullptr;
}

inline void setText(rt::World& w, rt::ObjectId id, std::string text) {
  if (auto* t = component<rt::Text>(w, id)) t->setText(std::move(text));
}

inline void setTextColor(rt::World& w, rt::ObjectId id, rt::Color c) {
  if (auto* t = component<rt::Text>(w, id)) t->setColor(c);
}

inline void setImageColor(rt::World& w, rt::ObjectId id, rt::Color c) {
  if (auto* i = component<rt::Image>(w, id)) i->setColor(c);
}

}  // namespace roulette::row
