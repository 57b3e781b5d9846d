// TemplateRows: the rows a dialog lists, each a copy of an inactive template row placed under
// the list's parent. The dialog owns one; clear() destroys the rows it placed (they go at the end
// of the frame) and add() places the next copy, active, at a local position.
#pragma once

#include <vector>

#include "rt/Math.hpp"
#include "rt/ObjectId.hpp"

namespace rt {
class GameObject;
class World;
}  // namespace rt

class TemplateRows {
 public:
  // The copy, or null (with an error in the log naming `what`) when the template or the parent
  // is not in the world.
  rt::GameObject* add(rt::World& world, rt::ObjectId original, rt::ObjectId parent, rt::Vec3 position,
                      const char* what);
  void clear(rt::World& world);
  const std::vector<rt::ObjectId>& ids() const { return ids_; }

 private:
  std::vector<rt::ObjectId> ids_;
};
