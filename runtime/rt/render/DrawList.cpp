/*
 * Looks up items of a collected frame by linear scans over the drawing order: forward scans meet
 * the item painted first, reverse scans the one painted last. Returned pointers lead into items,
 * so they go stale once the list is cleared or refilled.
 */
#include "rt/render/DrawList.hpp"

namespace rt {

const DrawItem* DrawList::find(std::string_view objectName) const {
    for (const auto& it : items)
        if (it.name == objectName) return &it;
    return nullptr;
}

const DrawItem* DrawList::findLast(std::string_view objectName) const {
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->name == objectName) return &*it;
    return nullptr;
}

std::vector<const DrawItem*> DrawList::findAll(std::string_view objectName) const {
    std::vector<const DrawItem*> out;
    for (const auto& it : items)
        if (it.name == objectName) out.push_back(&it);
    return out;
}

const DrawItem* DrawList::findText(std::string_view text) const {
    for (const auto& it : items)
        if (it.kind == DrawKind::Text && it.text == text) return &it;
    return nullptr;
}

const DrawItem* DrawList::topmostAt(Vec2 world) const {
    // Walks from the front, so where two visible rectangles overlap the one painted later wins.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->visible.contains(world)) return &*it;
    return nullptr;
}

int DrawList::indexOf(std::string_view objectName) const {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].name == objectName) return int(i);
    return -1;
}

}  // namespace rt
