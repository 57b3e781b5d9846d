// CasinoLobbyMain: the lobby controller of "CasinoLobby". When it starts it loads the level
// screen "CasinoLobbyLevel" beside itself (when that scene exists), asks the server for the slot
// list and lays the games out, in the reply's order, as tiles on pages of four in the paged view
// (the last page holds the rest), with the page label "{0}/{1}". It shows the message badge
// (visible while MessagesCount > 0), the Facebook link button (while FBID is empty), the dimming
// background of dialogs, and gates its own input and the messages dialog's by the canvas
// announcements of the dialogs.
//
// Handlers: OnSlotsDataLoaded on LobbyMainCallbacks.SlotsData_OnReceive; OnShowBackground,
// OnHideBackground and updateMessages as the sole handlers of their GlobalCallbacks events;
// onInteractableCanvas on Global_InteractableCanvas. All are removed when the lobby goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hubs/CanvasType.hpp"
#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/Rect.hpp"

namespace rt {
class PagedView;
}

struct SlotListResponseData;
struct SlotResponse;
class SlotSwiper;

class CasinoLobbyMain : public rt::Component {
 public:
  static constexpr const char* kLevelScene = "CasinoLobbyLevel";

  // Scene links and settings, in the model's order.
  rt::ObjectId lobbyHolder;    // the page container (also the template page)
  rt::ObjectId lobbySlotIcon;  // template of a slot tile
  rt::ObjectId thisCanvas;
  std::int32_t numberOfLevels = 0;
  rt::Vec2 iconSpacing{30.0f, 0.0f};
  rt::Rect panelDimensions, iconDimensions;  // recorded at set-up, not used afterwards
  rt::ObjectId rouletteSlot;                 // template of the roulette tile
  std::int32_t amountPerPage = 4;
  std::int32_t currentLevelCount = 0;
  rt::ObjectId pageNumber;
  rt::ObjectId messageTextCircle;  // with a child label "MessageNumberText"
  rt::ObjectId DialogBackgroundPanel;
  rt::ObjectId casinoLobbyMainCanvas;  // not used
  rt::ObjectId facebookLogin;
  std::int32_t totalPagesGlobal = 0;
  rt::ObjectId mainCanvas;      // the lobby's input group
  rt::ObjectId MessagesDialog;  // the messages dialog's input group
  rt::ObjectId scrollSnap;      // the paged view

  void OnSlotsDataLoaded(const SlotListResponseData& slotListResponse);
  void SetupSlotList(std::vector<SlotResponse> slots);
  void LoadPanels(std::int32_t numberOfPanels, std::vector<SlotResponse>& slots);
  void SetUpGrid(rt::GameObject& panel);
  void LoadIcons(std::int32_t numberOfIcons, rt::GameObject& parentObject, std::vector<SlotResponse>& slots);
  void setCurrentPage(std::int32_t currentPage, std::int32_t totalPages);
  void showMessages();
  void updateMessages() { showMessages(); }
  void setOnShowShopDialog();
  void OnShowBackground();
  void OnHideBackground();
  void onInteractableCanvas(CanvasType::Type canvasType, CanvasType::State canvasState);

  rt::ObjectId lockedHint;      // the panel telling at which level a locked game opens
  rt::ObjectId lockedHintText;  // its label

  // The page the player last looked at, kept for the process: coming back from a game shows it.
  static inline int lastPage = 0;
  static constexpr float kLockedHintSeconds = 2.5f;

  // A tap on a locked tile: "<game> opens at level <n>" for a moment.
  void showLockedHint(const std::string& text);
  bool lockedHintShown() const;
  // The arrow keys page the lobby (left: previous page, right: next) while it takes input.
  void pageWithKeys();

  // Raised once the tiles are laid out (the scripted tour waits for it).
  rt::Signal<> onSlotsPlaced;
  bool slotsPlaced() const { return placed_; }

 protected:
  void awake() override;
  void start() override;
  void update(float dt) override;
  void onDestroy() override;

 private:
  void showFacebookButton();
  rt::PagedView* pager() const;

  float lockedHintLeft_ = 0;

  bool placed_ = false;
  rt::ConnectionBag bag_;
};
