/*
 * Builds the object tree of the casino lobby and wires its components together. buildLobby lays
 * out the pager, the button rows, the inbox and the settings dialog, and prepares one inactive
 * tile template for slots and one for the roulette. It then hands the ids of the finished objects
 * to CasinoLobbyMain, so the objects have to exist before the controller's fields are filled.
 * Button clicks reach the components through captured pointers or, for the settings dialog,
 * through an id looked up at click time. registerLobbyScenes is the way in: it gives the builder
 * to the scene manager under the lobby's scene name.
 */
#include "lobby/scenes/LobbyScenes.hpp"

#include <string>

#include "art/ArtFiles.hpp"
#include "flow/FacebookHelper.hpp"
#include "flow/SceneKit.hpp"
#include "lobby/CasinoLobbyMain.hpp"
#include "lobby/MessageDialogItemCollectComponent.hpp"
#include "lobby/MessageDialogItemComponent.hpp"
#include "lobby/MessagesDialogComponent.hpp"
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
  // The vector follows the order of lobby::kSlotPictures, and nothing here sorts by p.picture. The
  // table itself therefore has to stay in picture-index order, or tiles that index this vector
  // would show another game's picture.
  std::vector<rt::Sprite> pictures;
  for (const lobby::SlotPicture& p : lobby::kSlotPictures) {
    // The colour is derived from the picture index, so a game keeps its colour from run to run.
    // For index 5, hue is 185, which gives red 60 + 25 = 85, green 40 + 105 = 145 and blue 90 + 35
    // = 125. For indices from zero up, the remainders keep red within 60 to 219, green within 40
    // to 189 and blue within 90 to 229, so no channel leaves the byte range.
    const int hue = p.picture * 37;
    const rt::Color color = rt::Color::rgba8(60 + hue % 160, 40 + (hue * 3) % 150, 90 + (hue * 7) % 140);
    pictures.push_back(art::pictureOr(art::lobbyFile(p.gameObject),
                                      rt::Sprite::tile(std::string(p.gameObject), color, std::string(p.title))));
  }
  return pictures;
}

// Builds the tile that CasinoLobbyMain receives as lobbySlotIcon. Texts and the game picture start
// empty, because they differ per game. The lock overlay comes after the other children and has the
// tile's full 230 by 360 size, and its two labels are its own children, so switching the overlay
// on or off takes them along.
rt::GameObject& slotTileTemplate(rt::World& w, rt::GameObject& canvas) {
  rt::GameObject& tile = image(w, "LobbySlotIcon", &canvas, {0, 0}, {230, 360},
                               art::stylePicture("tile-frame", rt::Sprite::panel("SlotTileFrame", kPanel)));
  rt::GameObject& picture = image(w, "SlotImage", &tile, {0, 50}, {200, 200}, rt::Sprite{}, false);
  rt::GameObject& type = label(w, "ValueType", &tile, {0, -85}, {220, 30}, "", 20.0f, kGold, true);
  rt::GameObject& lines = label(w, "ValueLines", &tile, {0, -120}, {220, 30}, "", 20.0f);
  rt::GameObject& tickets = image(w, "TicketBadge", &tile, {85, 150}, {44, 44}, rt::Sprite{}, false);
  // The overlay has the card's rounded corners; it names the game in light letters, since the
  // picture's own name is dimmed with it.
  rt::GameObject& lock = image(w, "UnlockWrapper", &tile, {0, 0}, {230, 360},
                               rt::Sprite::panel("LockOverlay", rt::Color::rgba8(0, 0, 0, 150)), false);
  rt::GameObject& lockName = label(w, "UnlockName", &lock, {0, 50}, {200, 34}, "", 24.0f, kText, true);
  rt::GameObject& lockText = label(w, "UnlockValue", &lock, {0, 0}, {220, 40}, "", 28.0f, kGold, true);

  // The component finds its parts through these ids, not by object name. A part added to the tile
  // has to be entered here as well before the component can reach it.
  auto& c = tile.addComponent<SlotsPanelSingleComponent>();
  c.slotPanelSingleSlotImage = picture.id();
  c.valueType = type.id();
  c.valueLines = lines.id();
  c.valueTickets = tickets.id();
  c.unlockWrapper = lock.id();
  c.unlockValue = lockText.id();
  c.unlockName = lockName.id();
  // Index 0 is the look without a ticket offer, a fully transparent circle, and index 1 is the
  // visible badge. The order matters, since the array is picked by position.
  c.haveTickets[0] = rt::Sprite::circle("NoTicketOffer", rt::Color::clear());
  c.haveTickets[1] = art::stylePicture("badge-ticket", rt::Sprite::circle("TicketOffer", rt::Color::rgba8(230, 60, 90), "T"));
  c.slotsMainImages = gamePictures();
  c.commingSoon = rt::Sprite::tile("CommingSoon", rt::Color::rgba8(90, 90, 100), "COMING SOON");
  // The template stays inactive so that it is not drawn as a stray tile in the middle of the
  // canvas.
  tile.setActive(false);
  return tile;
}

// The roulette tile has the same outer size as a slot tile, 230 by 360, so both fit the same page
// grid. Its picture and caption are fixed here, which is why the component gets no part ids and no
// picture list.
rt::GameObject& rouletteTemplate(rt::World& w, rt::GameObject& canvas) {
  rt::GameObject& tile = image(w, "RouletteSlot", &canvas, {0, 0}, {230, 360},
                               art::stylePicture("tile-frame", rt::Sprite::panel("RouletteTileFrame", kPanel)));
  image(w, "RouletteImage", &tile, {0, 50}, {200, 200},
        rt::Sprite::circle("Roulette", rt::Color::rgba8(170, 30, 40), "ROULETTE"), false);
  label(w, "RouletteLabel", &tile, {0, -100}, {220, 30}, "MULTIPLAYER", 20.0f, kGold, true);
  auto& c = tile.addComponent<SlotsPanelSingleComponent>();
  // These flags tell the shared tile component that it stands for the roulette and that it is
  // unlocked from the start. The tile has no lock overlay that could be shown.
  c.isRoulette = true;
  c.isUnlockedGlobal = true;
  tile.setActive(false);
  return tile;
}

// The inbox: a panel with a title, a scrolled list of rows and a close control. Rows are
// copies of an inactive template row kept outside the list.
MessagesDialogComponent& messagesDialog(rt::World& w, rt::GameObject& dialog) {
  // Everything visible hangs under this panel, while the component sits on the dialog object above
  // it. Hiding the panel therefore closes the inbox without deactivating the component that has to
  // open it again.
  rt::GameObject& panel = image(w, "MessagesPanel", &dialog, {0, -20}, {760, 540}, rt::Sprite::panel("MessagesPanel", kPanel));
  label(w, "MessagesTitle", &panel, {0, 230}, {600, 50}, "MESSAGES", 34.0f, kGold, true);
  rt::GameObject& exit = button(w, "MessagesExitButton", &panel, {340, 230}, {56, 56}, "X", rt::Color::rgba8(200, 60, 60));

  // The list is 720 wide and a row 700, which leaves 10 on either side. The content object inside
  // the viewport is what the dialog component gets as contentInner.
  rt::GameObject& content = scrolledList(w, "MessagesViewport", "ContentInner", &panel, {0, -30}, {720, 440}, false);

  rt::GameObject& row = image(w, "MessageItem", &panel, {0, 0}, {700, 120}, rt::Sprite::panel("MessageRow", kBackground));
  rt::GameObject& icon = image(w, "Icon", &row, {-290, 0}, {90, 90}, rt::Sprite{}, false);
  rt::GameObject& description = label(w, "Description", &row, {-20, 18}, {420, 60}, "", 22.0f);
  rt::GameObject& value = label(w, "Value", &row, {-20, -30}, {420, 36}, "", 24.0f, kGold, true);
  rt::GameObject& collect = button(w, "CollectButton", &row, {260, 0}, {160, 60}, "COLLECT");
  auto& item = row.addComponent<MessageDialogItemComponent>();
  // The icons are chosen by position: 0 is the notice, 1 the gift. Swapping them would change the
  // picture of existing message kinds.
  item.icons = {rt::Sprite::circle("MessageNotice", rt::Color::rgba8(70, 130, 220), "i"),
                rt::Sprite::circle("MessageGift", rt::Color::rgba8(240, 176, 40), "$")};
  item.icon = icon.id();
  item.description = description.id();
  item.value = value.id();
  // Row and collect button point at each other: the row's component knows the button's id, and the
  // button's component knows the row's, so a click on the button can be traced to its message.
  item.messageDialogItemCollectComponent = collect.id();
  collect.addComponent<MessageDialogItemCollectComponent>().item = row.id();
  row.setActive(false);

  auto& c = dialog.addComponent<MessagesDialogComponent>();
  c.messageTemplate = row.id();
  c.contentInner = content.id();
  c.panel = panel.id();
  panel.setActive(false);
  // The handler keeps a plain pointer to the component. That holds because the exit button is a
  // descendant of the object carrying the component, so the button does not outlive it.
  MessagesDialogComponent* dialogPtr = &c;
  exit.getComponent<rt::Button>()->onClick.connect([dialogPtr] { dialogPtr->onExitClick(); }).release();
  return c;
}

// The order of creation matters in two ways: parents come before their children, and the
// controller comes last because it needs the ids of nearly everything built before it.
void buildLobby(rt::Scene& scene) {
  rt::World& w = scene.world();
  scene.createObject("MainCamera").addComponent<rt::Camera>();

  rt::GameObject& canvas = scene.createObject("CanvasLobby");
  canvas.addComponent<rt::Canvas>("Default", 0);
  canvas.addComponent<rt::CanvasGroup>();
  image(w, "Background", &canvas, {0, 0}, {1280, 720}, art::background("lobby", rt::Sprite::rect("LobbyBackground", kBackground)), false);
  // The level screen "CasinoLobbyLevel" covers the top 80 pixels; the lobby's own row sits below it.
  label(w, "LobbyTitle", &canvas, {0, 235}, {600, 50}, "Orvanta Casino Slots", 34.0f, kGold, true);

  rt::GameObject& view = w.createObject("ScrollSnap", &canvas);
  view.setLocalPosition({0, -10, 0});
  view.addComponent<rt::RectTransform>(rt::Vec2{1060, 420});
  view.addComponent<rt::Image>(rt::Sprite::rect("PagerArea", rt::Color::clear()));  // catches the swipes
  view.addComponent<rt::Mask>();
  auto& pager = view.addComponent<rt::PagedView>();
  // The holder starts at the size of the masked view, and the page width is the same 1060, so one
  // page fills the view exactly. Change the three values together, otherwise pages would stop with
  // a neighbour showing at the edge.
  rt::GameObject& holder = w.createObject("LobbyHolder", &view);
  holder.addComponent<rt::RectTransform>(rt::Vec2{1060, 420});
  pager.setContent(holder);
  pager.setPageWidth(1060.0f);

  rt::GameObject& page = label(w, "PageNumber", &canvas, {0, -250}, {200, 40}, "", 26.0f, kText, true);
  // The pager reaches 530 to either side of the centre. A button 70 wide centred at 590 covers 555
  // to 625, so it stays clear of the swipe area by 25 and inside the canvas half width of 640.
  rt::GameObject& previous = button(w, "PreviousPageButton", &canvas, {-590, -10}, {70, 120}, "<");
  rt::GameObject& next = button(w, "NextPageButton", &canvas, {590, -10}, {70, 120}, ">");

  rt::GameObject& inbox = button(w, "MessagesButton", &canvas, {480, 235}, {160, 56}, "INBOX", kGold, 24.0f);
  // With its centre at 258 and a height of 44, the badge ends at 280, exactly where the top 80
  // pixels of the 720 high canvas begin (360 - 80). Moving it up would put it under the level
  // screen.
  rt::GameObject& badge = image(w, "MessageTextCircle", &canvas, {560, 258}, {44, 44},
                                art::stylePicture("badge", rt::Sprite::circle("MessageBadge", rt::Color::rgba8(220, 40, 60))), false);
  label(w, "MessageNumberText", &badge, {0, 0}, {44, 44}, "0", 22.0f, kText, true);
  rt::GameObject& facebook = button(w, "FacebookLinkButton", &canvas, {-470, 235}, {300, 56}, "CONNECT FACEBOOK",
                                    rt::Color::rgba8(66, 103, 178), 22.0f);
  rt::GameObject& shop = button(w, "ShopButton", &canvas, {470, -300}, {200, 60}, "SHOP");
  rt::GameObject& settingsButton = button(w, "LobbySettingsButton", &canvas, {-470, -300}, {200, 60}, "SETTINGS",
                                          rt::Color::rgba8(70, 50, 120));

  // The dimming layer and the inbox draw above the level screen beside the lobby ("UI" 20: its
  // bar and bonus button), the dimming layer below the level screen's dialogs ("UI" 30).
  rt::GameObject& dim = image(w, "DialogBackgroundPanel", &canvas, {0, 0}, {1280, 720},
                              rt::Sprite::rect("DialogBackground", rt::Color::rgba8(0, 0, 0, 160)));
  dim.addComponent<rt::Canvas>("UI", 25);
  dim.setActive(false);
  // Drawn over the dimming layer; its input is gated on its own while the lobby's is off.
  rt::GameObject& messages = w.createObject("MessagesDialog", &canvas);
  messages.addComponent<rt::Canvas>("UI", 26);
  messages.addComponent<rt::CanvasGroup>(1.0f, false, false).setIgnoreParentGroups(true);
  MessagesDialogComponent& inboxDialog = messagesDialog(w, messages);

  rt::GameObject& settingsDialog = buildLobbySettingsDialog(canvas);
  // The click handler keeps the id and looks the object up on each click, so a dialog that is
  // already gone makes the click do nothing.
  const rt::ObjectId settingsId = settingsDialog.id();
  settingsButton.getComponent<rt::Button>()
      ->onClick.connect([&w, settingsId] {
        if (rt::GameObject* o = w.get(settingsId)) o->getComponent<SettingsDialogComponent>()->showSettingsDialog();
      })
      .release();

  // What a tap on a locked tile tells (at which level the game opens).
  rt::GameObject& lockedHint = image(w, "LockedHint", &canvas, {-110, -300}, {560, 50},
                                     art::stylePicture("hint", rt::Sprite::panel("LockedHint", rt::Color::rgba8(90, 30, 40))), false);
  rt::GameObject& lockedHintText = label(w, "LockedHintText", &lockedHint, {0, 0}, {540, 34}, "", 22.0f, kText, true);
  // The hint starts hidden, and its text starts empty; CasinoLobbyMain gets the ids of both the
  // box and the label.
  lockedHint.setActive(false);

  rt::GameObject& slotTemplate = slotTileTemplate(w, canvas);
  rt::GameObject& roulette = rouletteTemplate(w, canvas);

  rt::GameObject& controller = scene.createObject("CasinoLobbyMain");
  auto& lobbyMain = controller.addComponent<CasinoLobbyMain>();
  lobbyMain.lobbyHolder = holder.id();
  lobbyMain.lobbySlotIcon = slotTemplate.id();
  // thisCanvas and mainCanvas both name the one lobby canvas in this scene, so a change made
  // through either field acts on the same object.
  lobbyMain.thisCanvas = canvas.id();
  lobbyMain.rouletteSlot = roulette.id();
  lobbyMain.pageNumber = page.id();
  lobbyMain.messageTextCircle = badge.id();
  lobbyMain.DialogBackgroundPanel = dim.id();
  lobbyMain.facebookLogin = facebook.id();
  lobbyMain.mainCanvas = canvas.id();
  lobbyMain.MessagesDialog = messages.id();
  lobbyMain.scrollSnap = view.id();
  lobbyMain.lockedHint = lockedHint.id();
  lobbyMain.lockedHintText = lockedHintText.id();
  // The helper shares the controller object with CasinoLobbyMain, so both live exactly as long as
  // that object does.
  auto& facebookHelper = controller.addComponent<FacebookHelper>();

  // The controls die with the lobby's scene, as do the components they call.
  CasinoLobbyMain* lobbyPtr = &lobbyMain;
  FacebookHelper* facebookPtr = &facebookHelper;
  rt::PagedView* pagerPtr = &pager;
  rt::GameObject* facebookButton = &facebook;
  facebook.getComponent<rt::Button>()->onClick.connect([facebookPtr] { facebookPtr->FacebookLogin(true); }).release();
  // The connect button disappears when the helper reports a link, not on the click itself, so a
  // sign-in that is not completed leaves it there for another try.
  facebookHelper.onLinked.connect([facebookButton] { facebookButton->setActive(false); }).release();
  shop.getComponent<rt::Button>()->onClick.connect([lobbyPtr] { lobbyPtr->setOnShowShopDialog(); }).release();
  MessagesDialogComponent* inboxPtr = &inboxDialog;
  inbox.getComponent<rt::Button>()->onClick.connect([inboxPtr] { inboxPtr->showDialog(); }).release();
  previous.getComponent<rt::Button>()->onClick.connect([pagerPtr] { pagerPtr->previousPage(); }).release();
  next.getComponent<rt::Button>()->onClick.connect([pagerPtr] { pagerPtr->nextPage(); }).release();
}

}  // namespace

// Only the builder function is handed over; no lobby object is created at this point.
void registerLobbyScenes(rt::SceneManager& scenes) { scenes.registerScene(lobby::kLobbyScene, buildLobby); }
