// "CasinoRoulette": the controller, the two sliding layers with the table view and the wheel view,
// the info dialog and the row templates of the panels.
#include <string>

#include "play/scenes/SceneKit.hpp"
#include "roulette/CasinoRouletteMain.hpp"
#include "roulette/RouletteCurrentBetsComponent.hpp"
#include "roulette/RouletteHistoryWinNumberComponent.hpp"
#include "roulette/RouletteStatsDataComponent.hpp"
#include "roulette/RouletteWheelSpinAnimationComponent.hpp"
#include "roulette/scenes/RouletteScenes.hpp"
#include "rt/Scene.hpp"
#include "rt/SceneManager.hpp"
#include "rt/ui/Canvas.hpp"
#include "rt/ui/GridLayout.hpp"
#include "rt/ui/Mask.hpp"
#include "rt/ui/Toggle.hpp"

using namespace playscene;

namespace {

// Distance of each view from the middle of its layer: the table view sits at -kView and the wheel
// view at +kView. Moving a layer to +kView therefore centres the table, and moving it to -kView
// centres the wheel.
constexpr float kView = CasinoRouletteMain::kViewOffset;
const rt::Color kRed = rt::Color::rgba8(190, 30, 40);
const rt::Color kBlack = rt::Color::rgba8(25, 25, 30);
const rt::Color kGreen = rt::Color::rgba8(20, 150, 70);
const rt::Color kRowBack = rt::Color::rgba8(40, 32, 70);
// Pictures the rows colour by their number: white, so the colour tables' tint is the colour.
const rt::Color kTint = rt::Color::white();

// Binds a button to an operation of the controller, found by id when pressed.
template <class F>
void bind(rt::GameObject& button, rt::World& w, rt::ObjectId mainId, F op) {
  // Holds the controller's id, not a pointer, so a press after that object has gone does nothing.
  // The world is captured by reference and has to outlive the button.
  onClick(button, [&w, mainId, op] {
    if (rt::GameObject* o = w.get(mainId))
      if (auto* main = o->getComponent<CasinoRouletteMain>()) (main->*op)();
  });
}

rt::GameObject& panel(rt::World& w, const std::string& name, rt::GameObject& parent, rt::Vec2 pos, rt::Vec2 size) {
  return image(w, name, &parent, pos, size, rt::Sprite::panel(name, kPanel));
}

rt::GameObject& list(rt::World& w, const std::string& name, rt::GameObject& parent, rt::Vec2 pos, rt::Vec2 size,
                     rt::Vec2 cell, int fixedRows = 0, rt::TextAlign align = rt::TextAlign::UpperCenter) {
  rt::GameObject& o = w.createObject(name, &parent);
  o.setLocalPosition({pos.x, pos.y, 0});
  o.addComponent<rt::RectTransform>(size);
  auto& grid = o.addComponent<rt::GridLayout>(cell, rt::Vec2{4, 2}, align);
  // With fixedRows at 0 the items stack in a single column; a positive value fixes the rows
  // instead, so further items extend the list sideways.
  if (fixedRows > 0)
    grid.setConstraint(rt::GridConstraint::FixedRowCount, fixedRows);
  else
    grid.setConstraint(rt::GridConstraint::FixedColumnCount, 1);
  return o;
}

// Creates back, fill and label at the same position and returns the last two through the
// references. Each view passes its own pair of controller fields, so the controller has two bars
// to keep up to date.
rt::GameObject& countdown(rt::World& w, rt::GameObject& parent, const std::string& name, rt::Vec2 pos,
                          SceneRef<rt::Image>& fill, SceneRef<rt::Text>& label) {
  image(w, name + "Back", &parent, pos, {440, 30}, rt::Sprite::rect(name + "Back", kBar));
  rt::GameObject& bar = image(w, name + "Fill", &parent, pos, {440, 30}, rt::Sprite::rect(name + "Fill", kButton));
  bar.getComponent<rt::Image>()->setFillMethod(rt::FillMethod::Horizontal);
  // Starts empty. The amount is a share of the bar's width, so 0.5 would cover 220 of the 440
  // units.
  bar.getComponent<rt::Image>()->setFillAmount(0);
  rt::GameObject& text = playscene::text(w, name, &parent, pos, {440, 30}, "", 20, kText, true);
  fill = bar;
  label = text;
  return text;
}

// Makes just the picture and caption; the caller adds the Toggle, since the two tabs start in
// different states.
rt::GameObject& tabObject(rt::World& w, const std::string& name, rt::GameObject& parent, rt::Vec2 pos,
                          const std::string& caption) {
  rt::GameObject& o = image(w, name, &parent, pos, {180, 40}, rt::Sprite::panel(name, kButton), true);
  text(w, name + "Caption", &o, {0, 0}, {180, 40}, caption, 18, kText, true);
  return o;
}

void numberColours(std::array<rt::Color, 3>& back, std::array<rt::Color, 3>& front) {
  // The order has to match numberColourIndex: 0 zero, 1 black, 2 red. For example, 32 is a red
  // number, gives index 2 and so gets kRed.
  back = {kGreen, kBlack, kRed};
  front = {kText, kText, kText};
}

// Builds one specimen of each panel row and links it to the controller for copying. The ids a row
// component holds all point to the row itself or to objects beneath it, which is what its onCloned
// re-points at the copy; keep new linked labels inside the row's own tree too.
void buildTemplates(rt::World& w, rt::GameObject& root, CasinoRouletteMain& main) {
  rt::GameObject& templates = w.createObject("RouletteTemplates", &root);

  rt::GameObject& history = image(w, "HistoryNumber", &templates, {0, 0}, {40, 40}, rt::Sprite::rect("History", kTint));
  rt::GameObject& historyLabel = text(w, "Number", &history, {0, 0}, {40, 30}, "", 18, kText, true);
  auto& h = history.addComponent<RouletteHistoryWinNumberComponent>();
  h.winNubmer = historyLabel.id();
  h.background = history.id();
  numberColours(h.numbersBackground, h.numbersText);

  rt::GameObject& bet = image(w, "CurrentBetItem", &templates, {0, 0}, {250, 30}, rt::Sprite::rect("BetRow", kRowBack));
  rt::GameObject& numberBack = image(w, "NumberBackground", &bet, {-70, 0}, {104, 26}, rt::Sprite::rect("BetKey", kTint));
  rt::GameObject& number = text(w, "Number", &numberBack, {0, 0}, {104, 24}, "", 16, kText, true);
  rt::GameObject& amount = text(w, "Bet", &bet, {60, 0}, {120, 26}, "", 16, kGold, true);
  auto& b = bet.addComponent<RouletteCurrentBetsComponent>();
  b.gradient = {rt::Sprite::rect("BetRow", kRowBack)};
  b.numberBackground = numberBack.id();
  b.number = number.id();
  b.bet = amount.id();
  b.background = bet.id();
  // Indexed by betBackgroundIndex, so the nine entries must keep that function's order: a bet on
  // red gives 4 and takes the second kRed, while a dozen gives 5 and takes the blue.
  b.numbersBackground = {kGreen, kBlack, kRed, kBlack, kRed, rt::Color::rgba8(40, 90, 160),
                         rt::Color::rgba8(120, 70, 160), rt::Color::rgba8(160, 110, 30), rt::Color::rgba8(30, 110, 90)};
  b.numbersText = {kText, kText, kText};

  rt::GameObject& stats = image(w, "TopStatsItem", &templates, {0, 0}, {360, 30}, rt::Sprite::rect("StatsRow", kRowBack));
  // isBet keeps its default of true here, so a copy shows stakes until the flag is changed on it.
  auto& s = stats.addComponent<RouletteStatsDataComponent>();
  s.UserIdValue = text(w, "UserId", &stats, {-140, 0}, {80, 26}, "", 15, kText, true).id();
  s.RankGlobalValue = text(w, "RankGlobal", &stats, {-55, 0}, {90, 26}, "", 14, kDim).id();
  s.RankValue = text(w, "Rank", &stats, {40, 0}, {90, 26}, "", 14, kDim).id();
  s.BetWinValue = text(w, "BetWin", &stats, {135, 0}, {100, 26}, "", 15, kGold, true).id();

  main.historyNumber = history;
  main.currentBetItem = bet;
  main.topStatsItem = stats;
  // Switches off the shared parent and leaves each template's own flag on, so the specimens stay
  // out of sight as a group.
  templates.setActive(false);
}

// Builds the betting half of the interface. Controls are both linked into the controller, which
// can then enable or disable them, and bound to one of its operations by id.
void buildTableView(rt::World& w, rt::GameObject& ui, CasinoRouletteMain& main, rt::ObjectId mainId) {
  rt::GameObject& view = w.createObject("TableView", &ui);
  view.setLocalPosition({0, -kView, 0});
  countdown(w, view, "TimeRemainingTwo", {-100, 235}, main.timeRemainingFillTwo, main.timeRemainingTwo);

  rt::GameObject& minus = button(w, "MinusButton", &view, {-440, -262}, {60, 60}, "-", kButton, true, 34);
  image(w, "ChipValueBack", &view, {-360, -262}, {86, 86}, rt::Sprite::circle("ChipValue", kGold));
  // The "10" is starting text equal to the lowest chip on the ladder; writing it does not set the
  // controller's stake.
  main.currentBetTMP = text(w, "CurrentBetText", &view, {-360, -262}, {86, 30}, "10", 17, rt::Color::rgba8(30, 20, 0), true);
  rt::GameObject& plus = button(w, "PlusButton", &view, {-280, -262}, {60, 60}, "+", kButton, true, 34);
  rt::GameObject& place = button(w, "PlaceBetButton", &view, {-110, -262}, {170, 60}, "PLACE", kButton);
  rt::GameObject& clear = button(w, "ClearBetButton", &view, {80, -262}, {170, 60}, "CLEAR", kButton);
  rt::GameObject& send = button(w, "SendBetButton", &view, {270, -262}, {170, 60}, "SEND", rt::Color::rgba8(30, 130, 70));
  main.minusButton = minus;
  main.plusButton = plus;
  main.PlaceBet = place;
  main.clearBet = clear;
  main.SendBet = send;
  bind(minus, w, mainId, &CasinoRouletteMain::OnCurrentBetMinusClick);
  bind(plus, w, mainId, &CasinoRouletteMain::OnCurrentBetPlusClick);
  bind(place, w, mainId, &CasinoRouletteMain::OnPlaceBet);
  bind(clear, w, mainId, &CasinoRouletteMain::OnClearClick);
  bind(send, w, mainId, &CasinoRouletteMain::OnSendBet);
  // Disabled from the outset, and nothing else in this builder enables it; that is done through
  // the SendBet link.
  send.getComponent<rt::Button>()->setInteractable(false);

  // The panels of both views stay below y 222, clear of the level screen's bonus button above them.
  panel(w, "CurrentBetPanel", view, {490, 30}, {280, 380});
  text(w, "CurrentBetTitle", &view, {490, 200}, {260, 30}, "YOUR BETS", 20, kGold, true);
  // The 250 by 30 cell equals the size of the CurrentBetItem template, so change the two together.
  main.currentBetWrapper = list(w, "CurrentBetWrapper", view, {490, 15}, {260, 320}, {250, 30});
  main.activeUsers = text(w, "ActiveUsers", &view, {490, -190}, {260, 50}, "ONLINE USERS\n0", 18, kText, true);
  main.CurrentWin = text(w, "CurrentWin", &view, {490, -250}, {260, 50}, "LAST WIN\n0", 18, kGold, true);
  rt::GameObject& toWheel = button(w, "GoToRouletteButton", &view, {-560, 235}, {130, 44}, "WHEEL", kButton, false, 20);
  bind(toWheel, w, mainId, &CasinoRouletteMain::onGoToRouletteClick);
}

// Builds the half that shows the spin's result: countdown, winning number, history strip and the
// two statistics lists. It sits at +kView in the layer and is off screen until the layer slides.
void buildWheelView(rt::World& w, rt::GameObject& ui, CasinoRouletteMain& main, rt::ObjectId mainId) {
  rt::GameObject& view = w.createObject("WheelView", &ui);
  view.setLocalPosition({0, kView, 0});
  countdown(w, view, "TimeRemaining", {-250, 248}, main.timeRemainingFill, main.timeRemaining);

  rt::GameObject& badge = image(w, "CurrentSpinNumberInner", &view, {60, 110}, {110, 110},
                                rt::Sprite::circle("WinningNumber", kTint));
  rt::GameObject& badgeLabel = text(w, "Number", &badge, {0, 0}, {110, 60}, "", 44, kText, true);
  // Reuses the history row's component, with the badge itself as the background, so one setData
  // call changes both the number and the circle's tint.
  auto& number = badge.addComponent<RouletteHistoryWinNumberComponent>();
  number.winNubmer = badgeLabel.id();
  number.background = badge.id();
  numberColours(number.numbersBackground, number.numbersText);
  // Hidden at first because no number has been set on it yet.
  badge.setActive(false);
  main.CurrentSpinNumberInner = badge;
  main.CurrentSpinNumber = badge;

  // The win history, newest on the right; older numbers slide out on the left.
  rt::GameObject& strip = image(w, "HistoryStrip", &view, {-200, -300}, {600, 48}, rt::Sprite::rect("History", kBar));
  // The mask clips the list to the strip. With 40-unit cells and gaps of 4, thirteen numbers take
  // 568 units and fit the 592-unit list; a fourteenth needs 612 and is cut at the strip's left
  // edge.
  strip.addComponent<rt::Mask>().setShowMaskGraphic(true);
  main.historyWrapper = list(w, "HistoryWrapper", strip, {0, 0}, {592, 44}, {40, 40}, 1, rt::TextAlign::MiddleRight);

  panel(w, "StatsPanel", view, {425, -8}, {390, 460});
  rt::GameObject& betsTab = tabObject(w, "AllBetsTab", view, {332, 190}, "TOP BETS");
  rt::GameObject& winsTab = tabObject(w, "AllWinsTab", view, {518, 190}, "TOP WINNERS");
  // The starting states of the toggles must agree with the lists: bets on and visible, winners off
  // and hidden.
  auto& allBets = betsTab.addComponent<rt::Toggle>(true);
  auto& allWins = winsTab.addComponent<rt::Toggle>(false);
  // Not tappable at first. The select function below changes which tab is on but not this flag, so
  // it has to be lifted through the allWins link.
  allWins.setInteractable(false);
  // Both lists occupy the same rectangle, so one must be inactive whenever the other is shown.
  rt::GameObject& betsList = list(w, "TopStatsBetParent", view, {425, -40}, {370, 360}, {360, 30});
  rt::GameObject& winsList = list(w, "TopStatsWinParent", view, {425, -40}, {370, 360}, {360, 30});
  winsList.setActive(false);
  // Plain ids are copied into the handlers so that they can look the objects up on each tap and
  // cope with ones that are gone.
  const rt::ObjectId betsId = betsTab.id(), winsId = winsTab.id(), betsListId = betsList.id(), winsListId = winsList.id();
  // Two tabs, one of them always on; each shows its list.
  auto select = [&w, betsId, winsId, betsListId, winsListId](bool betsOn) {
    rt::GameObject* bt = w.get(betsId);
    rt::GameObject* wt = w.get(winsId);
    if (bt == nullptr || wt == nullptr) return;
    // Set without notifying, because a notification would run the other tab's handler:
    // select(true) would turn winners off, and that would call select(false) and undo the choice.
    bt->getComponent<rt::Toggle>()->setIsOnWithoutNotify(betsOn);
    wt->getComponent<rt::Toggle>()->setIsOnWithoutNotify(!betsOn);
    if (rt::GameObject* l = w.get(betsListId)) l->setActive(betsOn);
    if (rt::GameObject* l = w.get(winsListId)) l->setActive(!betsOn);
  };
  // The new value is ignored on purpose: tapping the tab that is already on switches it off, and
  // select(true) puts it straight back. Releasing the connection lets it last beyond this
  // function.
  allBets.onValueChanged.connect([select](bool) { select(true); }).release();
  allWins.onValueChanged.connect([select](bool) { select(false); }).release();
  main.allBets = betsTab;
  main.allWins = winsTab;
  main.topStatsBetParent = betsList;
  main.topStatsWinParent = winsList;

  rt::GameObject& toTable = button(w, "GoToTableButton", &view, {60, -180}, {130, 44}, "TABLE", kButton, false, 20);
  bind(toTable, w, mainId, &CasinoRouletteMain::onGoToTableClick);
}

}  // namespace

// Assembles the scene around one controller. The controller is created first because the button
// bindings need its id; the sprite layer, the interface layer, the dialog and the row templates
// follow, each storing its links in the controller.
void buildCasinoRoulette(rt::Scene& scene) {
  rt::World& w = scene.world();
  rt::GameObject& root = scene.createObject("CasinoRoulette");
  auto& main = root.addComponent<CasinoRouletteMain>();
  const rt::ObjectId mainId = root.id();
  image(w, "Background", &root, {0, 0}, {1280, 720}, art::background("roulette", rt::Sprite::rect("RouletteBackground", rt::Color::rgba8(12, 36, 28))));

  // Both layers start on the table view.
  rt::GameObject& sprites = scene.createObject("CasinoRouletteWrapperSprites");
  // The offsets add up: the table view at -kView inside a layer at +kView lands on 0, while the
  // wheel view lands on 2 * kView.
  sprites.setLocalPosition({0, kView, 0});
  rt::GameObject& tableSprites = w.createObject("TableViewSprites", &sprites);
  tableSprites.setLocalPosition({0, -kView, 0});
  rt::GameObject& table = w.createObject("RouletteTable", &tableSprites);
  // Left of centre, as the bets panel in the interface layer covers x from 350 to 630.
  table.setLocalPosition({-100, 40, 0});
  roulettescene::buildTable(w, table);
  rt::GameObject& wheelSprites = w.createObject("WheelViewSprites", &sprites);
  wheelSprites.setLocalPosition({0, kView, 0});
  rt::GameObject& wheelPlace = w.createObject("WheelPlace", &wheelSprites);
  // Shares its x of -250 with the wheel view's countdown bar, so move both together.
  wheelPlace.setLocalPosition({-250, -20, 0});
  roulettescene::buildWheel(w, wheelPlace);

  rt::GameObject& ui = scene.createObject("CasinoRouletteWrapperUI");
  ui.addComponent<rt::Canvas>("UI", 10);
  // Must equal the sprite layer's offset. Wheel and table are drawn in one layer and their buttons
  // in the other, so a mismatch would shift the controls against the pictures.
  ui.setLocalPosition({0, kView, 0});
  buildTableView(w, ui, main, mainId);
  buildWheelView(w, ui, main, mainId);
  main.casinoRouletteWrapperSprites = sprites;
  main.casinoRouletteWrapperUI = ui;

  // Below the winning number's badge, so the number stays in sight while the dialog is up.
  rt::GameObject& dialog = scene.createObject("InfoDialog");
  dialog.setLocalPosition({0, -40, 0});
  // Order 50 against the interface's 10 keeps the dialog in front of the panels and buttons.
  dialog.addComponent<rt::Canvas>("UI", 50);
  image(w, "InfoDialogPanel", &dialog, {0, 0}, {560, 180}, rt::Sprite::panel("InfoDialog", kPanel));
  main.infoDialogText = text(w, "InfoDialogText", &dialog, {0, 0}, {540, 160}, "", 34, kGold, true);
  main.infoDialog = dialog;
  dialog.setActive(false);

  // The templates hang under the controller's root, outside both sliding layers, so a slide does
  // not move them.
  buildTemplates(w, root, main);
}

// Stores the builder under the scene's name; no object is created by this call itself.
void registerRouletteScenes(rt::SceneManager& scenes) { scenes.registerScene(kRouletteSceneName, buildCasinoRoulette); }
