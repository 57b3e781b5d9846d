/*
 * Opens, closes and fills the two paytable screens. PaytableScreens::toggle picks the list or the
 * grid by the running title and calls its onShowPayTable, which flips the wrapper, announces the
 * change and calls rebuild(). That reads the table through readTable(), clears the previous
 * content, clones a template per symbol and places the clones by hand. In the grid, rebuild()
 * stores a tile's kind and picture in its component, and the tile's fill() puts them on screen.
 */
#include "play/PayTableComponent.hpp"

#include <vector>

#include "SlotFunc/SetupError.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "play/TitleFigures.hpp"
#include "rt/GameObject.hpp"
#include "rt/Log.hpp"
#include "rt/World.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/RectTransform.hpp"
#include "rt/ui/ScrollView.hpp"
#include "state/UserPrefs.hpp"

namespace {

using CT = CanvasType;

// The running title's published figures, or nothing for a title the figures table lacks.
void showFigures(SceneRef<rt::Text>& text, const PaytableReels& reels) {
  const TitleFigures* f = TitleFigures::find(SlotType::toString(reels.title));
  if (rt::Text* t = text.get()) t->setText(f != nullptr ? f->line() : std::string());
}

// The table of the running game at the stored bet, or empty with the reason logged.
std::optional<PaytableData> readTable(rt::World& world, const char* screen) {
  const PaytableReels reels = PaytableReels::find(world);
  if (reels.engine == nullptr) {
    rt::logError(std::string(screen) + ": no reel controller with an engine on \"MainCamera\"; the paytable is not built");
    return std::nullopt;
  }
  try {
    // The bet is taken at this moment, so coins already on screen stay as they are until the next
    // rebuild.
    return PaytableData::read(*reels.engine, UserPrefs::Bet.get());
  } catch (const std::exception& e) {
    rt::logError(std::string(screen) + ": the paytable is not built: " + e.what());
    return std::nullopt;
  }
}

void clearChildren(rt::GameObject* parent) {
  if (parent == nullptr) return;
  // The loop runs over a copy because detaching a child changes the parent's own list.
  const std::vector<rt::GameObject*> old = parent->children();
  for (rt::GameObject* c : old) {
    // Detached before it is destroyed, so that the old entry is out of the parent's children when
    // layout() walks them, even if the destruction takes effect later.
    c->setParent(nullptr, false);
    c->destroy();
  }
}

void setText(rt::GameObject* o, const std::string& value) {
  // A missing object or label is passed over, so a template without one of the parts still gives
  // an entry.
  if (rt::Text* t = o ? o->getComponent<rt::Text>() : nullptr) t->setText(value);
}

float heightOf(const rt::GameObject& o) {
  const auto* r = o.getComponent<rt::RectTransform>();
  return r ? r->size().y : 0.0f;
}

}  // namespace

// ---- list ----

void PayTableComponent::onShowPayTable() {
  if (isShown()) {
    GlobalCallbacks::SetInteractableCanvasCallback(CT::Type::Dialog_Lobby, CT::State::Active);
    payTableWrapper.setActive(false);
  } else {
    GlobalCallbacks::SetInteractableCanvasCallback(CT::Type::Dialog_Lobby, CT::State::Disabled);
    payTableWrapper.setActive(true);
  }
  rebuild();
}

void PayTableComponent::onExitClick() {
  // A second press on a closed screen must not announce the closing again.
  if (!isShown()) return;
  GlobalCallbacks::SetInteractableCanvasCallback(CT::Type::Dialog_Lobby, CT::State::Active);
  payTableWrapper.setActive(false);
}

void PayTableComponent::onDestroy() {
  // Sent whether or not the screen is open, so that leaving the scene with the list open does not
  // keep the lobby canvas disabled.
  GlobalCallbacks::SetInteractableCanvasCallback(CT::Type::Dialog_Lobby, CT::State::Active);
}

bool PayTableComponent::rebuild() {
  const auto table = readTable(world(), "PayTableComponent");
  rt::GameObject* list = payTableContent.object();
  rt::GameObject* symbolTemplate = payTableSymbolPref.object();
  rt::GameObject* valueTemplate = payTableSymbolValuePref.object();
  // These tests have to stay ahead of clearChildren. A missing scene link returns false without a
  // message, while a failed read has been logged by readTable.
  if (!table || list == nullptr || symbolTemplate == nullptr || valueTemplate == nullptr) return false;
  // The table holds symbol indexes only; the pictures and the title come from the reel controller.
  const PaytableReels reels = PaytableReels::find(world());

  if (rt::Text* t = PayTableExtraContentText.get()) t->setText(table->extraText);
  showFigures(figuresText, reels);
  clearChildren(list);
  bool extraShown = false;
  for (const PaytableSymbol& s : table->symbols) {
    rt::GameObject& entry = world().instantiate(*symbolTemplate, list);
    entry.setActive(true);
    setText(entry.findChild("PayTableSymbolVertical/PayTableSymbolType"), s.className);
    if (rt::GameObject* img = entry.findChild("PayTableSymbolVertical/PayTableSymbolImage"))
      if (auto* image = img->getComponent<rt::Image>()) image->setSprite(reels.picture(s.index));
    rt::GameObject* values = entry.findChild("PayTableSymbolValues");
    // Pay lines go downwards inside the entry: with a line height of 30, three pays sit at 0, -30
    // and -60.
    float y = 0.0f;
    for (const auto& [count, coins] : s.pays) {
      if (values == nullptr) break;
      rt::GameObject& line = world().instantiate(*valueTemplate, values);
      line.setActive(true);
      line.setLocalPosition({0, y, 0});
      y -= valueLineHeight;
      setText(&line, PaytableData::payLine(count, coins));
    }
    // The extra text goes into the list once, right below the first Wild or WildScatter entry. A
    // plain Scatter does not bring it in.
    if (!extraShown && (s.classText == "Wild" || s.classText == "WildScatter") && !table->extraText.empty()) {
      rt::GameObject& extra = world().instantiate(*valueTemplate, list);
      // layout() recognises this line by its name; under another name it would be given the height
      // of a whole symbol entry.
      extra.setName("PayTableExtraText");
      extra.setActive(true);
      setText(&extra, table->extraText);
      extraShown = true;
    }
  }
  // Runs last, since it positions the list's children in the order they were added.
  layout();
  return true;
}

void PayTableComponent::layout() {
  rt::GameObject* list = payTableContent.object();
  if (list == nullptr) return;
  float y = 0.0f;
  for (rt::GameObject* c : list->children()) {
    const float h = c->name() == "PayTableExtraText" ? std::max(heightOf(*c), valueLineHeight) : symbolEntryHeight;
    // The position is the middle of the entry. With the default heights, an entry, an extra line
    // of 30 and another entry land at -75, -165 and -255, and the list becomes 330 high.
    c->setLocalPosition({0, y - h * 0.5f, 0});
    y -= h;
  }
  if (auto* r = list->getComponent<rt::RectTransform>()) r->setSize({r->size().x, -y});
  // The scroll position is set after the resize because it is relative to the height of the list.
  if (rt::GameObject* v = list->parent())
    if (auto* scroll = v->getComponent<rt::ScrollView>()) scroll->setNormalizedPosition({0, 1});
}

// ---- grid ----

void PaytableGridViewSymbolComponent::onCloned(const rt::CloneMap& map) {
  // All links of the tile have to appear in these two loops. One left out would still point into
  // the template, and rebuild() would write the symbol's text there.
  for (auto* r : {&symbolName, &symbolPayout, &symbolExtraDescription}) r->remap(map);
  for (auto* r : {&symbolNameObject, &symbolPayoutObject, &symbolExtraDescriptionObject, &symbolImageObject}) r->remap(map);
}

void PaytableGridViewSymbolComponent::fill() {
  // A regular tile shows its picture and payout; an extended one adds the name and the extra
  // description.
  const bool extended = symbolType == GridViewSymbolType::Extended;
  symbolPayoutObject.setActive(true);
  symbolNameObject.setActive(extended);
  symbolExtraDescriptionObject.setActive(extended);
  symbolImageObject.setActive(true);
  if (rt::GameObject* img = symbolImageObject.object())
    if (auto* image = img->getComponent<rt::Image>()) image->setSprite(symbolSprite);
}

void PaytableGridViewComponent::onShowPayTable() {
  if (isShown()) {
    GlobalCallbacks::SetInteractableCanvasCallback(CT::Type::Dialog_Paytable, CT::State::Disabled);
    payTableWrapper.setActive(false);
  } else {
    GlobalCallbacks::SetInteractableCanvasCallback(CT::Type::Dialog_Paytable, CT::State::Active);
    payTableWrapper.setActive(true);
  }
  rebuild();
}

void PaytableGridViewComponent::onExitClick() {
  if (!isShown()) return;
  GlobalCallbacks::SetInteractableCanvasCallback(CT::Type::Dialog_Paytable, CT::State::Disabled);
  payTableWrapper.setActive(false);
}

void PaytableGridViewComponent::onDestroy() {
  // Sent even if the grid is already closed.
  GlobalCallbacks::SetInteractableCanvasCallback(CT::Type::Dialog_Paytable, CT::State::Disabled);
}

bool PaytableGridViewComponent::rebuild() {
  const auto table = readTable(world(), "PaytableGridViewComponent");
  rt::GameObject* body = payTableBody.object();
  rt::GameObject* regular = payTableContentRegular.object();
  rt::GameObject* extended = payTableContentExtended.object();
  if (!table || body == nullptr || regular == nullptr || extended == nullptr) return false;
  const PaytableReels reels = PaytableReels::find(world());
  showFigures(figuresText, reels);

  // Reached only after the table and the three links have been checked, so a failed build keeps
  // the old tiles.
  clearChildren(body);
  std::int32_t specials = 0;
  std::vector<rt::GameObject*> regulars, specialTiles;
  for (const PaytableSymbol& s : table->symbols) {
    rt::GameObject& tile = world().instantiate(s.special ? *extended : *regular, body);
    tile.setActive(true);
    auto* c = tile.getComponent<PaytableGridViewSymbolComponent>();
    std::string payout;
    // All pay lines share one label, with a line break after each of them.
    for (const auto& [count, coins] : s.pays) payout += PaytableData::payLine(count, coins) + "\n";
    // A tile without the component is left unfilled but still takes its place in the layout.
    if (c != nullptr) {
      c->symbolType = s.special ? GridViewSymbolType::Extended : GridViewSymbolType::Regular;
      if (s.special) {
        if (rt::Text* t = c->symbolName.get()) t->setText(s.className);
        // The extra text belongs to the whole game, so all special tiles carry the same one.
        if (rt::Text* t = c->symbolExtraDescription.get()) t->setText(table->extraText);
      }
      c->symbolSprite = reels.picture(s.index);
      if (rt::Text* t = c->symbolPayout.get()) t->setText(payout);
    }
    (s.special ? specialTiles : regulars).push_back(&tile);
    if (s.special) ++specials;
  }

  // Special tiles take whole 230-high rows at the top, regular tiles two to a 170-high row.
  const float height = PaytableData::gridHeight(table->numberOfSymbols, specials);
  // The height rests on the symbol count in the Summary sheet, not on the number of tiles made
  // above. A body without a RectTransform is laid out as 1000 wide.
  auto* bodyRect = body->getComponent<rt::RectTransform>();
  const float width = bodyRect ? bodyRect->size().x : 1000.0f;
  if (bodyRect) bodyRect->setSize({width, height});
  if (rt::GameObject* c = content.object())
    if (auto* r = c->getComponent<rt::RectTransform>()) r->setSize({width, height});
  // From the body's top edge, whatever its pivot.
  float y = bodyRect ? (1.0f - bodyRect->pivot().y) * height : height * 0.5f;
  // 115 is half of a 230-high row, so y is the row's top edge before each step. At a height of
  // 1140 and a pivot of 0.5, y starts at 570, two special tiles land at 455 and 225, and the
  // regular tiles start from 110.
  for (rt::GameObject* t : specialTiles) {
    t->setLocalPosition({0, y - 115.0f, 0});
    y -= 230.0f;
  }
  for (std::size_t i = 0; i < regulars.size(); ++i) {
    // At a width of 1000 the columns are centred at -250 and 250. The whole-number i / 2 puts
    // tiles 0 and 1 in the first row and 2 and 3 in the second; starting from 110, the first two
    // rows are centred at 25 and -145.
    const float column = (i % 2 == 0) ? -width * 0.25f : width * 0.25f;
    regulars[i]->setLocalPosition({column, y - 85.0f - 170.0f * static_cast<float>(i / 2), 0});
  }
  if (rt::GameObject* v = scrollRect.object())
    if (auto* scroll = v->getComponent<rt::ScrollView>()) scroll->setNormalizedPosition({0, 1});
  return true;
}

// ---- which screen ----

PaytableScreens::Kind PaytableScreens::forTitle(SlotType::Name title) {
  using N = SlotType::Name;
  // A title added to SlotType gets the grid unless it is listed here.
  switch (title) {
    case N::ZenithFlame:
    case N::RangerPlay:
    case N::ZenithFlame27:
    case N::ZenithFlame27_2:
      return Kind::List;
    default:
      return Kind::Grid;
  }
}

void PaytableScreens::toggle(rt::World& world) {
  // Without a reel controller the title keeps its default, which leads to the grid; its rebuild()
  // then logs that there is no engine.
  const PaytableReels reels = PaytableReels::find(world);
  if (forTitle(reels.title) == Kind::List) {
    if (auto* list = world.findObjectOfType<PayTableComponent>()) list->onShowPayTable();
    else rt::logError("PaytableScreens: no list paytable screen in the slot interface");
  } else if (auto* grid = world.findObjectOfType<PaytableGridViewComponent>()) {
    grid->onShowPayTable();
  } else {
    rt::logError("PaytableScreens: no grid paytable screen in the slot interface");
  }
}
