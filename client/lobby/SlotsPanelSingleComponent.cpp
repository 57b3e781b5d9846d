/*
 * Fills a lobby tile from a slot record and carries a tap on it to the next scene. setValue
 * settles the lock, slotId and title that OnPointerClick reads later, so it has to run before a
 * slot tile can open its game. An unlocked slot goes through a server request, and
 * onAfterSlotLoadData loads the scene; roulette loads at once.
 */
#include "lobby/SlotsPanelSingleComponent.hpp"

#include <string>

#include "flow/ProgressSceneLoaderComponent.hpp"
#include "flow/SceneKit.hpp"
#include "lobby/CasinoLobbyMain.hpp"
#include "lobby/SlotPictures.hpp"
#include "net/Api.hpp"
#include "net/records/Responses.hpp"
#include "net/records/TextNumbers.hpp"
#include "rt/Log.hpp"
#include "rt/World.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/Text.hpp"
#include "state/UserPrefs.hpp"

namespace {

using scenekit::setSprite;
using scenekit::setText;

// Shows the loader and loads the scene through it (directly when there is no loader).
void loadThroughLoader(rt::World& w, const char* scene) {
  if (ProgressSceneLoaderComponent* loader = ProgressSceneLoaderComponent::find(w)) {
    loader->LoadScene(scene);
  } else {
    rt::logWarning(std::string("lobby: no scene loader; loading ") + scene + " directly");
    w.scenes().loadScene(scene);
  }
}

}  // namespace

void SlotsPanelSingleComponent::onCloned(const rt::CloneMap& map) {
  for (rt::ObjectId* id : {&slotPanelSingleWrapper, &slotPanelSingleSlot, &slotPanelSingleInfo,
                           &slotPanelSingleSlotImage, &valueType, &valueLines, &valueTickets, &unlockWrapper,
                           &unlockValue, &unlockName})
    *id = map.map(*id);
}

void SlotsPanelSingleComponent::setValue(SlotResponse& currentSlot) {
  rt::World& w = world();
  setText(w, valueType, currentSlot.types);
  setText(w, valueLines, currentSlot.game_lines == "omnipath" ? std::string("ALL") : currentSlot.game_lines);
  // Any non-empty free_spins text selects the offer badge, even "0".
  setSprite(w, valueTickets, haveTickets[currentSlot.free_spins.empty() ? 0 : 1]);
  // Has to precede the lock test: with both fields at "1", comming_soon becomes "0" and the level
  // alone decides.
  if (textnum::toInt32(currentSlot.comming_soon_b) == 1) currentSlot.comming_soon = std::string(1, '0');  // (a literal trips a g++ 12 false warning)

  // The level bound is inclusive: a slot with level "5" is locked for a player at 4 and open at 5.
  const bool unlocked =
      textnum::toInt32(currentSlot.comming_soon) != 1 && UserPrefs::Level.get() >= textnum::toInt32(currentSlot.level);
  isUnlockedGlobal = unlocked;
  if (rt::GameObject* lock = w.get(unlockWrapper)) lock->setActive(!unlocked);
  lockLevel = currentSlot.level;
  if (!unlocked) {
    std::string lockText = "Level ";
    lockText.append(currentSlot.level);
    setText(w, unlockValue, std::move(lockText));
  }

  // This call also sets slotId, which the title loop below compares against. The sprite is copied
  // because a locked tile clears its label, and the entry in slotsMainImages must keep its own.
  rt::Sprite picture = getSlotImageFromId(currentSlot.getId());
  title.clear();
  for (const lobby::SlotPicture& p : lobby::kSlotPictures)
    if (p.slotId == slotId) title = std::string(p.title);
  // Under the lock the picture's own name would be dimmed with it (dark letters on a darkened
  // tile): the overlay names the game in light letters instead.
  if (!unlocked) {
    setText(w, unlockName, picture.label.empty() ? title : picture.label);
    picture.label.clear();
  }
  setSprite(w, slotPanelSingleSlotImage, picture);
}

const rt::Sprite& SlotsPanelSingleComponent::getSlotImageFromId(std::int32_t id) {
  slotId = id;
  const auto picture = lobby::pictureOf(id);
  // The size check covers a picture list shorter than the table: id 20 maps to picture 17 and
  // needs 18 entries.
  if (picture && std::size_t(*picture) < slotsMainImages.size()) return slotsMainImages[std::size_t(*picture)];
  return commingSoon;
}

void SlotsPanelSingleComponent::OnPointerClick() {
  rt::World& w = world();
  ProgressSceneLoaderComponent* loader = ProgressSceneLoaderComponent::find(w);
  // Tested before the lock, because isUnlockedGlobal stays false until setValue runs and would
  // stop a roulette tile that was never given a slot record.
  if (isRoulette) {
    if (loader != nullptr) loader->LoadSceneBeforeResponse();
    loadThroughLoader(w, kRouletteScene);
    return;
  }
  if (!isUnlockedGlobal) {
    // A locked game says when it opens.
    if (auto* lobby = w.findObjectOfType<CasinoLobbyMain>())
      lobby->showLockedHint((title.empty() ? std::string("This game") : title) + " opens at level " + lockLevel);
    return;
  }
  if (loader != nullptr) loader->LoadSceneBeforeResponse();
  // The chosen slot is passed on through UserPrefs, as the request takes no id argument.
  UserPrefs::SlotId.set(slotId);
  Api::onEnterSlotLoadData(guard_.wrap([this](const LoadSlotDataResponse& r) { onAfterSlotLoadData(r); }));
}

void SlotsPanelSingleComponent::onAfterSlotLoadData(const LoadSlotDataResponse& response) {
  // The "Loaded_" keys: the reply's values on "200", the no-resume values otherwise.
  UserPrefs::applyResumeState(response);
  UserPrefs::applyResumedTicket(response);
  // Loading comes last, so the resume state and ticket are already stored when the slot scene
  // starts.
  loadThroughLoader(world(), kSlotScene);
}
