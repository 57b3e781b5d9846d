/*
 * Switches on one reel holder and one game object, both chosen from the catalog entry of the
 * stored slot id.
 */
#include "slot/LoadSlot.hpp"

#include "rt/GameObject.hpp"
#include "rt/Log.hpp"
#include "rt/World.hpp"
#include "slot/SlotCatalog.hpp"
#include "state/UserPrefs.hpp"

void LoadSlot::start() {
    const std::int32_t slotId = UserPrefs::SlotId.get();
    const SlotCatalogEntry* entry = catalogEntryForSlotId(slotId);
    if (entry == nullptr) {
        rt::log("LoadSlot: slot id " + std::to_string(slotId) + " has no game in this scene");
        return;
    }
    rt::ObjectId holder;
    switch (entry->holder) {
        case ReelHolder::Reels3x5: holder = reelsHolder3x5; break;
        case ReelHolder::Reels3x3: holder = reelsHolder3x3; break;
        case ReelHolder::Reels5x5Pyramid: holder = reelsHolder5x5_pyramid; break;
    }
    // The holder goes first, so the reels' parent is already active when the game's own controller
    // starts. An object the world can't find is skipped without affecting the other.
    if (rt::GameObject* h = world().getEvenIfDestroyed(holder)) h->setActive(true);
    if (rt::GameObject* g = world().getEvenIfDestroyed(games[static_cast<std::size_t>(entry->type)])) g->setActive(true);
}
