/*
 * Builds the lobby's pages of game tiles and keeps its input in step with open dialogs. At start
 * it loads the level screen beside itself, asks for the game list and connects its handlers. The
 * list then passes through SetupSlotList, LoadPanels and LoadIcons, which share currentLevelCount
 * as the index of the next game to place. After that the pager's page changes update the label and
 * the remembered page, while dialog announcements switch the canvas groups.
 */
#include "lobby/CasinoLobbyMain.hpp"

#include <algorithm>
#include <string>

#include "flow/SceneKit.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "lobby/LobbyMainCallbacks.hpp"
#include "lobby/SlotPictures.hpp"
#include "lobby/SlotSwiper.hpp"
#include "lobby/SlotsPanelSingleComponent.hpp"
#include "net/Api.hpp"
#include "net/records/Responses.hpp"
#include "rt/Log.hpp"
#include "rt/Input.hpp"
#include "rt/World.hpp"
#include "rt/ui/UI.hpp"
#include "state/UserPrefs.hpp"

namespace {

rt::CanvasGroup* groupOf(const rt::World& w, rt::ObjectId id) {
  rt::GameObject* o = w.get(id);
  return o != nullptr ? o->getComponent<rt::CanvasGroup>() : nullptr;
}

// Gives a default Rect when the object or its RectTransform is missing, so callers need no null
// test.
rt::Rect rectOf(const rt::World& w, rt::ObjectId id) {
  rt::GameObject* o = w.get(id);
  auto* rect = o != nullptr ? o->getComponent<rt::RectTransform>() : nullptr;
  return rect != nullptr ? rect->worldRect() : rt::Rect{};
}

}  // namespace

// Works from values already in UserPrefs, so the badge and the login button are set before the
// game list is requested.
void CasinoLobbyMain::awake() {
  showMessages();
  showFacebookButton();
}

void CasinoLobbyMain::start() {
  rt::World& w = world();
  // Additive loading keeps the lobby in place beside the level screen. If the scene is missing, a
  // warning is logged and the lobby still starts.
  if (w.scenes().hasScene(kLevelScene))
    w.scenes().loadScene(kLevelScene, rt::LoadSceneMode::Additive);
  else
    rt::logWarning(std::string("lobby: the level screen \"") + kLevelScene + "\" is not part of this build");
  LobbyMainCallbacks::connectApi();
  Api().getSlots();
  // The handlers capture this, so their connections go into bag_, which onDestroy clears.
  bag_ += LobbyMainCallbacks::SlotsData_OnReceive.connect(
      [this](const SlotListResponseData& data) { OnSlotsDataLoaded(data); });
  bag_ += GlobalCallbacks::UI_OnShowBackground.set([this] { OnShowBackground(); });
  bag_ += GlobalCallbacks::UI_OnHideBackground.set([this] { OnHideBackground(); });
  bag_ += GlobalCallbacks::UI_OnUpdateMessages.set([this] { updateMessages(); });
  bag_ += GlobalCallbacks::Global_InteractableCanvas.connect(
      [this](CanvasType::Type t, CanvasType::State s) { onInteractableCanvas(t, s); });
  showFacebookButton();
}

void CasinoLobbyMain::onDestroy() { bag_.clear(); }

rt::PagedView* CasinoLobbyMain::pager() const {
  rt::GameObject* view = world().get(scrollSnap);
  return view != nullptr ? view->getComponent<rt::PagedView>() : nullptr;
}

void CasinoLobbyMain::update(float dt) {
  pageWithKeys();
  // Counts only while time is left, so the hint is hidden once, in the frame where the time runs
  // out.
  if (lockedHintLeft_ > 0) {
    lockedHintLeft_ -= dt;
    if (lockedHintLeft_ <= 0)
      if (rt::GameObject* hint = world().get(lockedHint)) hint->setActive(false);
  }
}

void CasinoLobbyMain::pageWithKeys() {
  const rt::Input& input = world().input();
  const bool left = input.keyDown(rt::Key::Left), right = input.keyDown(rt::Key::Right);
  if (!left && !right) return;
  // Not while a dialog holds the input.
  if (rt::GameObject* o = world().get(mainCanvas))
    if (auto* group = o->getComponent<rt::CanvasGroup>(); group != nullptr && !group->interactable()) return;
  rt::PagedView* view = pager();
  if (view == nullptr) return;
  // Both keys in one frame are handled one after the other: a page back, then a page forward.
  if (left) view->previousPage();
  if (right) view->nextPage();
}

// A call while the hint is showing replaces the text and starts the full time again. If the hint
// object is missing, nothing is shown or logged.
void CasinoLobbyMain::showLockedHint(const std::string& text) {
  rt::GameObject* hint = world().get(lockedHint);
  if (hint == nullptr) return;
  if (rt::GameObject* label = world().get(lockedHintText))
    if (auto* t = label->getComponent<rt::Text>()) t->setText(text);
  hint->setActive(true);
  lockedHintLeft_ = kLockedHintSeconds;
  rt::log("lobby: " + text);
}

bool CasinoLobbyMain::lockedHintShown() const {
  rt::GameObject* hint = world().get(lockedHint);
  return hint != nullptr && hint->activeSelf();
}

void CasinoLobbyMain::showFacebookButton() {
  if (rt::GameObject* button = world().get(facebookLogin)) button->setActive(UserPrefs::FBID.get().empty());
}

// placed_ is set at the end of SetupSlotList, so only the first list gets past the test.
void CasinoLobbyMain::OnSlotsDataLoaded(const SlotListResponseData& slotListResponse) {
  // One list per lobby visit: a late second reply must not place the games twice.
  if (placed_) return;
  SetupSlotList(slotListResponse.slots);
}

void CasinoLobbyMain::SetupSlotList(std::vector<SlotResponse> slots) {
  numberOfLevels = std::int32_t(slots.size());
  panelDimensions = rectOf(world(), lobbyHolder);
  iconDimensions = rectOf(world(), lobbySlotIcon);
  amountPerPage = 4;
  // Adding 3 before the integer division rounds up: 9 games give 12 / 4 = 3 pages, 8 give 11 / 4 =
  // 2, and none gives 0.
  const std::int32_t pages = (numberOfLevels + 3) / 4;  // a quarter of the count, rounded up
  LoadPanels(pages, slots);
  rt::PagedView* view = pager();
  // The pager counts pages from 0 and the label from 1.
  setCurrentPage(view != nullptr ? view->currentPage() + 1 : 1, pages);
  placed_ = true;
  // Raised last, when the tiles exist and the page label is written, so listeners can look them
  // up.
  onSlotsPlaced.emit();
}

void CasinoLobbyMain::LoadPanels(std::int32_t numberOfPanels, std::vector<SlotResponse>& slots) {
  rt::World& w = world();
  rt::GameObject* holder = w.get(lobbyHolder);
  rt::GameObject* canvas = w.get(thisCanvas);
  if (holder == nullptr) {
    rt::logError("lobby: the scene has no page container");
    return;
  }
  totalPagesGlobal = numberOfPanels;
  // The page template is a copy of the container itself. It must be taken before the swiper is
  // added and the pages are attached, or each page would carry copies of them.
  rt::GameObject& pageTemplate = w.instantiate(*holder, canvas);
  pageTemplate.setActive(false);
  // A swiper already on the container is reused, so there are not two of them.
  auto& swiper = holder->getComponent<SlotSwiper>() != nullptr ? *holder->getComponent<SlotSwiper>()
                                                                 : holder->addComponent<SlotSwiper>();
  swiper.panelWidth = 1060.0f;
  swiper.totalPages = numberOfPanels;

  for (std::int32_t i = 1; i <= numberOfPanels; ++i) {
    rt::GameObject& page = w.instantiate(pageTemplate, canvas);
    page.setParent(holder, false);
    page.setLocalPosition({});
    page.setName("Page-" + std::to_string(i));
    page.setActive(true);
    SetUpGrid(page);
    // Full pages take amountPerPage games and the last takes the rest. With 9 games the pages get
    // 4, 4 and 9 - 8 = 1, as LoadIcons has moved currentLevelCount on by then.
    const std::int32_t count = i < numberOfPanels ? amountPerPage : numberOfLevels - currentLevelCount;
    LoadIcons(count, page, slots);
  }

  if (rt::GameObject* view = w.get(scrollSnap)) {
    if (auto* pager = view->getComponent<rt::PagedView>()) {
      pager->setPageWidth(1060.0f);
      // The pages need their places before the jump. The remembered page is limited to those that
      // exist, so 5 becomes 2 when there are three pages; the inner max keeps the upper limit at 0
      // when there are none, since std::clamp needs an ordered range.
      pager->layoutPages();
      // Back from a game, the lobby opens on the page the player left.
      pager->goToPage(std::clamp(lastPage, 0, std::max(0, numberOfPanels - 1)), false);
      const rt::ObjectId holderId = lobbyHolder;
      // Connected after the opening jump, so that jump does not run this handler; SetupSlotList
      // writes the first label itself.
      bag_ += pager->onPageChanged.connect([this, holderId](int page) {
        lastPage = page;
        if (rt::GameObject* h = world().get(holderId))
          if (auto* s = h->getComponent<SlotSwiper>()) s->currentPage = page + 1;
        setCurrentPage(page + 1, totalPagesGlobal);
      });
    }
  }
  // The template was needed only for copying; left in place, it would remain as an inactive extra
  // object.
  pageTemplate.destroy();
}

void CasinoLobbyMain::SetUpGrid(rt::GameObject& panel) {
  // A page copied from a container that has a grid already has one, so a grid is added only when
  // it is missing.
  auto* grid = panel.getComponent<rt::GridLayout>();
  if (grid == nullptr) grid = &panel.addComponent<rt::GridLayout>();
  grid->setCellSize({230.0f, 360.0f});
  grid->setChildAlignment(rt::TextAlign::MiddleCenter);
  grid->setSpacing(iconSpacing);
}

// Places the next numberOfIcons games from the shared index on one page, and stops early if the
// list runs out.
void CasinoLobbyMain::LoadIcons(std::int32_t numberOfIcons, rt::GameObject& parentObject,
                                std::vector<SlotResponse>& slots) {
  rt::World& w = world();
  rt::GameObject* canvas = w.get(thisCanvas);
  for (std::int32_t i = 1; i <= numberOfIcons; ++i) {
    if (currentLevelCount < 0 || std::size_t(currentLevelCount) >= slots.size()) return;
    // The index moves on before a tile is made, so a game whose tile original is missing is passed
    // over and does not hold up the next one.
    SlotResponse& game = slots[std::size_t(currentLevelCount++)];
    // Roulette has its own tile original and is not filled from the game record; its component
    // gets just the flag and the id.
    if (game.getId() == lobby::kRouletteId) {
      rt::GameObject* original = w.get(rouletteSlot);
      if (original == nullptr) continue;
      rt::GameObject& tile = w.instantiate(*original, canvas);
      tile.setParent(&parentObject, false);
      tile.setName("Roulette " + std::to_string(0));
      tile.setActive(true);
      if (auto* c = tile.getComponent<SlotsPanelSingleComponent>()) {
        c->isRoulette = true;
        c->slotId = lobby::kRouletteId;
      }
      continue;
    }
    rt::GameObject* original = w.get(lobbySlotIcon);
    if (original == nullptr) continue;
    rt::GameObject& tile = w.instantiate(*original, canvas);
    // The tile is filled before it is made active, so it does not appear with the original's
    // contents.
    if (auto* c = tile.getComponent<SlotsPanelSingleComponent>()) c->setValue(game);
    tile.setParent(&parentObject, false);
    // The number restarts on each page, so the name alone does not identify a tile across the
    // lobby.
    tile.setName("Slot " + std::to_string(i));
    tile.setActive(true);
  }
}

void CasinoLobbyMain::setCurrentPage(std::int32_t currentPage, std::int32_t totalPages) {
  if (rt::GameObject* o = world().get(pageNumber))
    if (auto* text = o->getComponent<rt::Text>())
      text->setText(std::to_string(currentPage) + "/" + std::to_string(totalPages));
}

void CasinoLobbyMain::showMessages() {
  rt::GameObject* badge = world().get(messageTextCircle);
  if (badge == nullptr) return;
  const std::int32_t count = UserPrefs::MessagesCount.get();
  if (rt::GameObject* label = badge->findChild("MessageNumberText"))
    if (auto* text = label->getComponent<rt::Text>()) text->setText(std::to_string(count));
  // The badge is hidden when the stored count is 0 or less.
  badge->setActive(count > 0);
}

void CasinoLobbyMain::setOnShowShopDialog() { GlobalCallbacks::SetOnShowShopDialog(); }

void CasinoLobbyMain::OnShowBackground() {
  if (rt::GameObject* o = world().get(DialogBackgroundPanel)) o->setActive(true);
}

void CasinoLobbyMain::OnHideBackground() {
  if (rt::GameObject* o = world().get(DialogBackgroundPanel)) o->setActive(false);
}

// Turns a dialog announcement into input state for two canvas groups, so that the main canvas does
// not take input behind an open dialog.
void CasinoLobbyMain::onInteractableCanvas(CanvasType::Type canvasType, CanvasType::State canvasState) {
  using T = CanvasType::Type;
  const bool closed = canvasState == CanvasType::State::Disabled;
  switch (canvasType) {
    case T::Dialog_Bonus:
    case T::Dialog_Messages:
      // The two groups are opposites here: Active turns the main canvas off and MessagesDialog on,
      // and Disabled reverses both.
      scenekit::setInteractable(groupOf(world(), mainCanvas), closed);
      scenekit::setInteractable(groupOf(world(), MessagesDialog), !closed);
      break;
    case T::Dialog_Shop:
    case T::Dialog_Settings:
    case T::Dialog_LevelUp:
      scenekit::setInteractable(groupOf(world(), mainCanvas), closed);
      // For these dialogs MessagesDialog is off in both states, so closing one does not turn it
      // on.
      scenekit::setInteractable(groupOf(world(), MessagesDialog), false);
      break;
    // Other kinds leave both groups as they are.
    default:
      break;
  }
}
