#include "lobby/scenes/LobbyScenes.hpp"

#include <string>

#include "flow/FacebookHelper.hpp"
#include "flow/SceneKit.hpp"
#include "lobby/CasinoLobbyMain.hpp"
#include "lobby/SettingsDialogComponent.hpp"
#include "lobby/SlotPictures.hpp"
#include "lobby/SlotsPanelSingleComponent.hpp"
#include "rt/Scene.hpp"
#include "rt/SceneManager.hpp"
#include "rt/World.hpp"

namespace {

using namespace scenekit;

// The generated picture of each game, in picture-index order.
std::vector<rt::Sprite> gamePictures() {
  std::vector<rt::Sprite> pictures;
  for (const lobby::SlotPicture& p : lobby::kSlotPictures) {
    const int hue = p.picture * 37;
    const rt::Color color = rt::Color::rgba8(60 + hue % 160, 40 + (hue * 3) % 150, 90 + (hue * 7) % 140);
    pictures.push_back(rt::Sprite::tile(std::string(p.gameObject), color, std::string(p.title)));
  }
  return pictures;
}

rt::GameObject& slotTileTemplate(rt::World& w, rt::GameObject& canvas) {
  rt::GameObject& tile = image(w, "LobbySlotIcon", &canvas, {0, 0}, {230, 360},
                               rt::Sprite::panel("SlotTileFrame", kPanel));
  rt::GameObject& picture = image(w, "SlotImage", &tile, {0, 50}, {200, 200}, rt::Sprite{}, false);
  rt::GameObject& type = label(w, "ValueType", &tile, {0, -85}, {220, 30}, "", 20.0f, kGold, true);
  rt::GameObject& lines = label(w, "ValueLines", &tile, {0, -120}, {220, 30}, "", 20.0f);
  rt::GameObject& tickets = image(w, "TicketBadge", &tile, {85, 150}, {44, 44}, rt::Sprite{}, false);
  rt::GameObject& lock = image(w, "UnlockWrapper", &tile, {0, 0}, {230, 360},
                               rt::Sprite::rect("LockOverlay", rt::Color::rgba8(0, 0, 0, 170)), false);
  rt::GameObject& lockText = label(w, "UnlockValue", &lock, {0, 0}, {220, 40}, "", 28.0f, kText, true);

  auto& c = tile.addComponent<SlotsPanelSingleComponent>();
  c.slotPanelSingleSlotImage = picture.id();
  c.valueType = type.id();
  c.valueLines = lines.id();
  c.valueTickets = tickets.id();
  c.unlockWrapper = lock.id();
  c.unlockValue = lockText.id();
  c.haveTickets[0] = rt::Sprite::circle("NoTicketOffer", rt::Color::clear());
  c.haveTickets[1] = rt::Sprite::circle("TicketOffer", rt::Color::rgba8(230, 60, 90), "T");
  c.slotsMainImages = gamePictures();
  c.commingSoon = rt::Sprite::tile("CommingSoon", rt::Color::rgba8(90, 90, 100), "COMING SOON");
  tile.setActive(false);
  return tile;
}

rt::GameObject& rouletteTemplate(rt::World& w, rt::GameObject& canvas) {
  rt::GameObject& tile = image(w, "RouletteSlot", &canvas, {0, 0}, {230, 360},
                               rt::Sprite::panel("RouletteTileFrame", kPanel));
  image(w, "RouletteImage", &tile, {0, 50}, {200, 200},
        rt::Sprite::circle("Roulette", rt::Color::rgba8(170, 30, 40), "ROULETTE"), false);
  label(w, "RouletteLabel", &tile, {0, -100}, {220, 30}, "MULTIPLAYER", 20.0f, kGold, true);
  auto& c = tile.addComponent<SlotsPanelSingleComponent>();
  c.isRoulette = true;
  c.isUnlockedGlobal = true;
  tile.setActive(false);
  return tile;
}

void buildLobby(rt::Scene& scene) {
  rt::World& w = scene.world();
  scene.createObject("MainCamera").addComponent<rt::Camera>();

  rt::GameObject& canvas = scene.createObject("CanvasLobby");
  canvas.addComponent<rt::Canvas>("Default", 0);
  canvas.addComponent<rt::CanvasGroup>();
  image(w, "Background", &canvas, {0, 0}, {1280, 720}, rt::Sprite::rect("LobbyBackground", kBackground), false);
  // The level screen "CasinoLobbyLevel" covers the top 80 pixels; the lobby's own row sits below it.
  label(w, "LobbyTitle", &canvas, {0, 235}, {600, 50}, "Orvanta Casino Slots", 34.0f, kGold, true);

  rt::GameObject& view = w.createObject("ScrollSnap", &canvas);
  view.setLocalPosition({0, -10, 0});
  view.addComponent<rt::RectTransform>(rt::Vec2{1060, 420});
  view.addComponent<rt::Image>(rt::Sprite::rect("PagerArea", rt::Color::clear()));  // catches the swipes
  view.addComponent<rt::Mask>();
  auto& pager = view.addComponent<rt::PagedView>();
  rt::GameObject& holder = w.createObject("LobbyHolder", &view);
  holder.addComponent<rt::RectTransform>(rt::Vec2{1060, 420});
  pager.setContent(holder);
  pager.setPageWidth(1060.0f);

  rt::GameObject& page = label(w, "PageNumber", &canvas, {0, -250}, {200, 40}, "", 26.0f, kText, true);
  rt::GameObject& previous = button(w, "PreviousPageButton", &canvas, {-590, -10}, {70, 120}, "<");
  rt::GameObject& next = button(w, "NextPageButton", &canvas, {590, -10}, {70, 120}, ">");

  rt::GameObject& badge = image(w, "MessageTextCircle", &canvas, {560, 235}, {56, 56},
                                rt::Sprite::circle("MessageBadge", rt::Color::rgba8(220, 40, 60)), false);
  label(w, "MessageNumberText", &badge, {0, 0}, {56, 56}, "0", 24.0f, kText, true);
  rt::GameObject& facebook = button(w, "FacebookLinkButton", &canvas, {-470, 235}, {300, 56}, "CONNECT FACEBOOK",
                                    rt::Color::rgba8(66, 103, 178), 22.0f);
  rt::GameObject& shop = button(w, "ShopButton", &canvas, {470, -300}, {200, 60}, "SHOP");
  rt::GameObject& settingsButton = button(w, "LobbySettingsButton", &canvas, {-470, -300}, {200, 60}, "SETTINGS",
                                          rt::Color::rgba8(70, 50, 120));

  rt::GameObject& messages = w.createObject("MessagesDialog", &canvas);
  messages.addComponent<rt::CanvasGroup>(1.0f, false, false);
  rt::GameObject& dim = image(w, "DialogBackgroundPanel", &canvas, {0, 0}, {1280, 720},
                              rt::Sprite::rect("DialogBackground", rt::Color::rgba8(0, 0, 0, 160)));
  dim.setActive(false);

  rt::GameObject& settingsDialog = buildLobbySettingsDialog(canvas);
  const rt::ObjectId settingsId = settingsDialog.id();
  settingsButton.getComponent<rt::Button>()
      ->onClick.connect([&w, settingsId] {
        if (rt::GameObject* o = w.get(settingsId)) o->getComponent<SettingsDialogComponent>()->showSettingsDialog();
      })
      .release();

  rt::GameObject& slotTemplate = slotTileTemplate(w, canvas);
  rt::GameObject& roulette = rouletteTemplate(w, canvas);

  rt::GameObject& controller = scene.createObject("CasinoLobbyMain");
  auto& lobbyMain = controller.addComponent<CasinoLobbyMain>();
  lobbyMain.lobbyHolder = holder.id();
  lobbyMain.lobbySlotIcon = slotTemplate.id();
  lobbyMain.thisCanvas = canvas.id();
  lobbyMain.rouletteSlot = roulette.id();
  lobbyMain.pageNumber = page.id();
  lobbyMain.messageTextCircle = badge.id();
  lobbyMain.DialogBackgroundPanel = dim.id();
  lobbyMain.facebookLogin = facebook.id();
  lobbyMain.mainCanvas = canvas.id();
  lobbyMain.MessagesDialog = messages.id();
  lobbyMain.scrollSnap = view.id();
  auto& facebookHelper = controller.addComponent<FacebookHelper>();

  // The controls die with the lobby's scene, as do the components they call.
  CasinoLobbyMain* lobbyPtr = &lobbyMain;
  FacebookHelper* facebookPtr = &facebookHelper;
  rt::PagedView* pagerPtr = &pager;
  rt::GameObject* facebookButton = &facebook;
  facebook.getComponent<rt::Button>()->onClick.connect([facebookPtr] { facebookPtr->FacebookLogin(true); }).release();
  facebookHelper.onLinked.connect([facebookButton] { facebookButton->setActive(false); }).release();
  shop.getComponent<rt::Button>()->onClick.connect([lobbyPtr] { lobbyPtr->setOnShowShopDialog(); }).release();
  previous.getComponent<rt::Button>()->onClick.connect([pagerPtr] { pagerPtr->previousPage(); }).release();
  next.getComponent<rt::Button>()->onClick.connect([pagerPtr] { pagerPtr->nextPage(); }).release();
}

}  // namespace

void registerLobbyScenes(rt::SceneManager& scenes) { scenes.registerScene(lobby::kLobbyScene, buildLobby); }
