// "SlotUI": the bottom bar of a slot (bet, win, free spins, tickets, auto-play, spin), the
// free-spin box, the auto-play choices, the dark dialog background and the big-win dialog.
#include <string>

#include "hubs/GlobalCallbacks.hpp"
#include "play/AutoSpinComponent.hpp"
#include "play/BlackBackgroundComponent.hpp"
#include "play/PayTableComponent.hpp"
#include "play/PlayServices.hpp"
#include "play/SlotsUIMain.hpp"
#include "play/NotEnoughMoneyHintComponent.hpp"
#include "play/SpinButtonComponent.hpp"
#include "play/SpinFreeButtonsComponent.hpp"
#include "play/WinAnimationDialog.hpp"
#include "play/scenes/PlayScenes.hpp"
#include "play/scenes/SceneKit.hpp"
#include "rt/Scene.hpp"
#include "rt/SceneManager.hpp"
#include "rt/ui/Animator.hpp"
#include "rt/ui/Canvas.hpp"
#include "rt/ui/CanvasGroup.hpp"

using namespace playscene;

namespace {

// Builds the slot's overlay as one canvas with SlotsUIMain on its root. The bar and its buttons
// hang from one panel with a canvas group, while the free-spin box, dialog layers and big-win
// dialog hang from the canvas itself, outside that group. Small components on the buttons handle
// spinning, auto-play and tickets, and share one AutoSpinComponent. The controller is added first
// but gets its links in the last block, when the objects it points at exist.
void buildSlotUI(rt::Scene& scene) {
  rt::World& w = scene.world();
  // Just the root is created through the scene; the other objects are made by the world as its
  // descendants.
  rt::GameObject& canvasObject = scene.createObject("CanvasSlotUI");
  canvasObject.addComponent<rt::Canvas>("UI", 10);
  auto& main = canvasObject.addComponent<SlotsUIMain>();

  // ---- the bar and its controls (the main canvas group) ----
  rt::GameObject& panel = w.createObject("SlotUIMainPanel", &canvasObject);
  // One group covers the whole bar, so its input can be opened or closed in one place without
  // touching the dialogs, which are not under it.
  panel.addComponent<rt::CanvasGroup>();
  main.slotUIMainCanvas = panel;
  // Centred at -315 and 90 tall, the bar spans y -360 to -270 and so ends flush with the lower
  // edge of the 720-unit view.
  image(w, "BottomBar", &panel, {0, -315}, {1280, 90}, art::stylePicture("bar-bottom", rt::Sprite::rect("BottomBar", kBar)));

  rt::GameObject& paytable = button(w, "PaytableButton", &panel, {-595, -315}, {80, 60}, "INFO");
  // A hook set in PlayServices takes the press over; without one, the built-in screens are
  // toggled. The hook is read on each click, so it may be set after the scene is built.
  onClick(paytable, [&w] {
    if (PlayServices::showPaytable) PlayServices::showPaytable();
    else PaytableScreens::toggle(w);
  });

  text(w, "BetTitle", &panel, {-395, -290}, {190, 22}, "BET", 16, kDim, true);
  rt::GameObject& bet = text(w, "CurrentBet", &panel, {-395, -324}, {190, 34}, "10", 22, kGold, true);
  rt::GameObject& minus = button(w, "BetMinusButton", &panel, {-520, -315}, {52, 52}, "-", kButton, true, 30);
  rt::GameObject& plus = button(w, "BetPlusButton", &panel, {-270, -315}, {52, 52}, "+", kButton, true, 30);
  rt::GameObject& maxBet = button(w, "BetMaxButton", &panel, {-165, -315}, {130, 60}, "MAX BET", kButton, false, 20);
  // The bet buttons look the controller up at the moment of the click instead of holding on to
  // main, and do nothing when none is found.
  onClick(minus, [] {
    if (auto* m = SlotsUIMain::find()) m->OnCurrentBetMinusClick();
  });
  onClick(plus, [] {
    if (auto* m = SlotsUIMain::find()) m->OnCurrentBetPlusClick();
  });
  onClick(maxBet, [] {
    if (auto* m = SlotsUIMain::find()) m->setMaxBet();
  });

  rt::GameObject& winLabel = text(w, "CurrentWinLabel", &panel, {15, -290}, {300, 22}, "WIN", 16, kDim, true);
  rt::GameObject& win = text(w, "CurrentWin", &panel, {15, -328}, {300, 56}, "0", 18, kGold, true);
  rt::GameObject& fsLabel = text(w, "FreeSpinsLabel", &panel, {215, -290}, {90, 22}, "FREE", 16, kDim, true);
  rt::GameObject& fs = text(w, "FreeSpins", &panel, {215, -324}, {90, 34}, "0", 24, kText, true);

  rt::GameObject& tickets = button(w, "BuyFreeSpinsButton", &panel, {315, -315}, {100, 60}, "TICKETS",
                                   rt::Color::rgba8(40, 110, 90), false, 18);
  // The ticket count sits in a small badge on the button's corner.
  rt::GameObject& ticketBadge = image(w, "NumberOfTicketsBadge", &tickets, {44, 26}, {30, 30},
                                      art::stylePicture("badge", rt::Sprite::circle("TicketBadge", rt::Color::rgba8(200, 60, 60))));
  // The count is a child of the badge, which is a child of the button, so moving the button
  // carries both along.
  rt::GameObject& ticketCount = text(w, "NumberOfTickets", &ticketBadge, {0, 0}, {30, 22}, "0", 15, kText, true);

  rt::GameObject& autoButton = button(w, "AutoButton", &panel, {425, -315}, {100, 60}, "AUTO");
  // STOP lies exactly over AUTO, so one of the two should be active at a time; the bar starts with
  // AUTO.
  rt::GameObject& stopAuto = button(w, "StopAutoSpinButton", &panel, {425, -315}, {100, 60}, "STOP",
                                    rt::Color::rgba8(150, 40, 50));
  stopAuto.setActive(false);
  rt::GameObject& autoLeft = text(w, "AutoSpinsNumberLeft", &panel, {425, -262}, {100, 24}, "", 18, kGold, true);
  autoLeft.setActive(false);

  // The whole circle inside the 720-pixel screen (its lowest point 8 pixels above the edge).
  rt::GameObject& spin = button(w, "SpinButton", &panel, {565, -296}, {112, 112}, "SPIN", kGold, true, 26);
  auto& spinState = spin.addComponent<SpinButtonComponent>();
  spinState.buttonPlay = art::stylePicture("spin-play", rt::Sprite::circle("SpinPlay", kGold, "SPIN"));
  spinState.buttonStop = art::stylePicture("spin-stop", rt::Sprite::circle("SpinStop", rt::Color::rgba8(200, 70, 60), "STOP"));
  spinState.buttonPlayDissabled = art::stylePicture(
      "spin-play-disabled", rt::Sprite::circle("SpinPlayDisabled", rt::Color::rgba8(120, 110, 90), "SPIN"));
  spinState.buttonStopDissabled =
      art::stylePicture("spin-stop-disabled", rt::Sprite::circle("SpinStopDisabled", rt::Color::rgba8(110, 80, 80)));
  spin.getComponent<rt::Button>()->clearStatePictures();  // the spin state picks the picture
  // The starting picture, shown until the spin state first sets one.
  spin.getComponent<rt::Image>()->setSprite(spinState.buttonPlay);
  // The pictures carry the words, so the caption follows the spin state.
  spin.findChild("SpinButtonCaption")->getComponent<rt::Text>()->setText("");

  // Why a press does not start a spin: a strip between the reels and the bottom bar, clear of the
  // spin circle.
  rt::GameObject& hintPanel = image(w, "NotEnoughMoneyHint", &panel, {180, -246}, {660, 36},
                                    art::stylePicture("hint", rt::Sprite::panel("NotEnoughMoneyHint", rt::Color::rgba8(90, 30, 40))));
  rt::GameObject& hintText = text(w, "NotEnoughMoneyHintText", &hintPanel, {-50, 0}, {550, 28}, "", 17, kText, true);
  rt::GameObject& hintShop = button(w, "NotEnoughMoneyShopButton", &hintPanel, {278, 0}, {90, 28}, "SHOP",
                                    rt::Color::rgba8(40, 110, 90), false, 16);
  onClick(hintShop, [] { GlobalCallbacks::SetOnShowShopDialog(); });
  hintPanel.setActive(false);
  // The component sits on the spin button and not on the strip, because the strip is inactive
  // while there is nothing to tell.
  auto& hint = spin.addComponent<NotEnoughMoneyHintComponent>();
  hint.hintPanel = hintPanel;
  hint.hint = hintText;

  // ---- auto-play choices ----
  rt::GameObject& autoWrapper = image(w, "AutoSpinWrapper", &panel, {425, -125}, {120, 260},
                                      rt::Sprite::panel("AutoSpinWrapper", kPanel, "AUTO"), true);
  rt::GameObject& a100 = button(w, "AutoSpin100", &autoWrapper, {0, 58}, {96, 44}, "100");
  rt::GameObject& a50 = button(w, "AutoSpin50", &autoWrapper, {0, 8}, {96, 44}, "50");
  rt::GameObject& a25 = button(w, "AutoSpin25", &autoWrapper, {0, -42}, {96, 44}, "25");
  rt::GameObject& a10 = button(w, "AutoSpin10", &autoWrapper, {0, -92}, {96, 44}, "10");
  autoWrapper.setActive(false);

  // The component has an object of its own, so it stays active while the panel of choices is
  // hidden.
  rt::GameObject& autoObject = w.createObject("AutoSpin", &panel);
  auto& autoSpin = autoObject.addComponent<AutoSpinComponent>();
  autoSpin.autoSpinWrapper = autoWrapper;
  autoSpin.autoSpin100 = a100;
  autoSpin.autoSpin50 = a50;
  autoSpin.autoSpin25 = a25;
  autoSpin.autoSpin10 = a10;
  autoSpin.autoSpin = autoButton;
  autoSpin.stopAutoSpin = stopAuto;
  autoSpin.autoSpinsNumberLeft = autoLeft;

  // The spin control answers clicks and the space key; a second instance answers auto-play.
  auto& press = spin.addComponent<SpinFreeButtonsComponent>();
  press.autoSpinComponent = autoObject;
  // Two components of one type now sit on the same object, and isAuto is what tells them apart. A
  // lookup by type alone cannot choose between them, so keep the references when setting them up.
  auto& autoPress = spin.addComponent<SpinFreeButtonsComponent>();
  autoPress.isAuto = true;
  autoPress.autoSpinComponent = autoObject;

  // ---- free-spin box ----
  // A column right of the reels: the widest reel frame (3x5) ends at x 410 and the tallest (the
  // pyramid) leaves only 5 units under the top bar, so the box cannot sit above the reels without
  // covering symbols. It stays between the top bar and the auto-play choices (top at y 5).
  rt::GameObject& fsWrapper = image(w, "FreeSpinsWrapper", &canvasObject, {528, 150}, {200, 230},
                                    rt::Sprite::panel("FreeSpinsWrapper", kPanel, "FREE SPINS"));
  text(w, "FreeSpinsNumberTitle", &fsWrapper, {0, 58}, {180, 20}, "SPINS LEFT", 14, kDim, true);
  rt::GameObject& fsNumber = text(w, "FreeSpinsNumber", &fsWrapper, {0, 26}, {180, 36}, "0", 30, kGold, true);
  text(w, "FreeSpinsTotalWinTitle", &fsWrapper, {0, -18}, {180, 20}, "TOTAL WIN", 14, kDim, true);
  rt::GameObject& fsTotal = text(w, "FreeSpinsTotalWin", &fsWrapper, {0, -48}, {180, 36}, "0", 22, kText, true);
  rt::GameObject& fsBet = text(w, "FreeSpinsBet", &fsWrapper, {0, -88}, {180, 24}, "", 16, kDim);
  fsWrapper.setActive(false);

  // ---- dialog layers (tickets and paytable screens mount here) ----
  rt::GameObject& ticketsLayer = w.createObject("TicketsCanvas", &canvasObject);
  // Full alpha but closed to input at first; the controller gets this layer as ticketsCanvas and
  // the next one as paytableCanvas.
  ticketsLayer.addComponent<rt::CanvasGroup>(1.0f, false, false);
  rt::GameObject& ticketDialog = w.createObject("TicketsDialogHolder", &ticketsLayer);
  ticketDialog.setActive(false);
  rt::GameObject& paytableLayer = w.createObject("PaytableCanvas", &canvasObject);
  paytableLayer.addComponent<rt::CanvasGroup>(1.0f, false, false);
  // The list's layer has no canvas group, so the gating of the paytable layer has no effect on it.
  rt::GameObject& payTableListLayer = w.createObject("PayTableListCanvas", &canvasObject);
  buildPaytableScreens(paytableLayer, payTableListLayer);

  // A third use of the same press component, this time on the ticket button: isFreeSpins selects
  // its role, and it shares the auto-play object with the two on the spin button.
  auto& ticketPress = tickets.addComponent<SpinFreeButtonsComponent>();
  ticketPress.isFreeSpins = true;
  ticketPress.ticketDialog = ticketDialog;
  ticketPress.autoSpinComponent = autoObject;

  // An empty, inactive holder, made so that the controller's pop-up link has an object to point
  // at.
  rt::GameObject& popUp = w.createObject("SlotUIFreeSpinsPopUp", &canvasObject);
  popUp.setActive(false);

  // ---- dark background and the big-win dialog ----
  rt::GameObject& background = image(w, "DialogBackground", &canvasObject, {0, 0}, {1280, 720},
                                     rt::Sprite::rect("DialogBackground", rt::Color::rgba8(0, 0, 0, 170)), true);
  auto& black = background.addComponent<BlackBackgroundComponent>();

  rt::GameObject& dialogObject = image(w, "WinAnimationDialog", &canvasObject, {0, 20}, {660, 380},
                                       rt::Sprite::panel("WinAnimationDialog", kPanel), true);
  rt::GameObject& winClass = text(w, "WinClassText", &dialogObject, {0, 110}, {600, 70}, "BIG WIN", 56, kGold, true);
  rt::GameObject& money = text(w, "WinMoney", &dialogObject, {0, 10}, {600, 70}, "00", 48, kText, true);
  rt::GameObject& share = button(w, "WinShareButton", &dialogObject, {0, -120}, {200, 56}, "SHARE",
                                 rt::Color::rgba8(50, 90, 170));
  auto& animator = dialogObject.addComponent<rt::Animator>();
  // The animator waits in idle, which loops, until WinType picks a win state: 1, 2 and 3 lead to
  // win1, win2 and win3 with lengths 1, 1.5 and 2. With WinType 2, for example, it goes from idle
  // to win2. There is no transition back to idle, so a second win needs the animator to be reset.
  animator.addState("idle", 0.5f, true);
  animator.addState("win1", 1.0f);
  animator.addState("win2", 1.5f);
  animator.addState("win3", 2.0f);
  animator.addTransition("idle", "win1", "WinType", 1);
  animator.addTransition("idle", "win2", "WinType", 2);
  animator.addTransition("idle", "win3", "WinType", 3);
  // Switched off until a win is shown, so the states do not run behind a hidden dialog.
  animator.setEnabled(false);
  auto& dialog = dialogObject.addComponent<WinAnimationDialog>();
  dialog.dialogBackground = background;
  dialog.moneyObject = money;
  // The Animator sits on the dialog object itself, so the link points back to the object that
  // carries this component.
  dialog.animator = dialogObject;
  dialog.winClassText = winClass;
  const rt::ObjectId dialogId = dialogObject.id();
  onClick(share, [&w, dialogId] {
    if (rt::GameObject* o = w.get(dialogId)) o->getComponent<WinAnimationDialog>()->FacebookShare();
  });
  // Unlike the background, the dialog object is not switched off here; hiding it at the start is
  // left to its component through this flag.
  dialog.hideWhenStarted = true;
  // The dialog and its background are linked both ways, so either one can reach the other.
  black.winDialog = dialogObject;
  background.setActive(false);

  // ---- the controller's links ----
  main.currentBetTMP = bet;
  main.currentWinLabel = winLabel;
  main.freeSpinsLabel = fsLabel;
  main.currentWin = win;
  main.freeSpins = fs;
  main.spinButton = spin;
  main.plusButton = plus;
  main.minusButton = minus;
  main.buyFreeSpinsButton = tickets;
  main.paytableButton = paytable;
  main.betMaxButton = maxBet;
  main.autoButton = autoButton;
  main.dialogBackground = background;
  main.freeSpinsPopUp = popUp;
  main.winAnimationObject = dialogObject;
  main.freeSpinsWrapper = fsWrapper;
  main.freeSpinsNumber = fsNumber;
  main.freeSpinsTotalWin = fsTotal;
  main.freeSpinsBet = fsBet;
  main.ticketsCanvas = ticketsLayer;
  main.paytableCanvas = paytableLayer;
  main.numberOfTickets = ticketCount;
}

}  // namespace

void buildCasinoLobbyLevel(rt::Scene& scene);

// Stores the two builders under their scene names; nothing is built until a scene is loaded by
// that name. Call this before the first load of either one, and keep the strings the same as those
// used for loading.
void registerPlayScenes(rt::SceneManager& scenes) {
  scenes.registerScene("SlotUI", buildSlotUI);
  scenes.registerScene("CasinoLobbyLevel", buildCasinoLobbyLevel);
}
