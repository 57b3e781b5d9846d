/*
 * Copies a template row into a list and remembers the id of each copy, so that clear() can remove
 * exactly the rows placed here.
 */
#include "flow/TemplateRows.hpp"

#include <string>

#include "rt/Log.hpp"
#include "rt/World.hpp"

rt::GameObject* TemplateRows::add(rt::World& world, rt::ObjectId original, rt::ObjectId parent, rt::Vec3 position,
                                  const char* what) {
  rt::GameObject* from = world.get(original);
  rt::GameObject* under = world.get(parent);
  if (from == nullptr || under == nullptr) {
    rt::logError(std::string(what) + ": the row template or the list is missing from the scene");
    return nullptr;
  }
  rt::GameObject& row = world.instantiate(*from, under);
  row.setLocalPosition(position);
  row.setActive(true);
  ids_.push_back(row.id());
  return &row;
}

void TemplateRows::clear(rt::World& world) {
  // Rows are held by id, so one that was already destroyed elsewhere is skipped instead of being
  // reached through a dead pointer.
  for (rt::ObjectId id : ids_)
    if (rt::GameObject* row = world.get(id)) row->destroy();
  ids_.clear();
}
