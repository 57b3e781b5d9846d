// The two paytable screens of "SlotUI": the grid (PaytableGridViewComponent) under the
// "PaytableCanvas" layer, which the slot screen's canvas gating opens for input, and the list
// (PayTableComponent) on a layer of its own. Both: a shade over the screen, a window with a
// title, a close control in its upper-right corner and a scrolled, masked content area.
#include "play/PayTableComponent.hpp"
#include "play/scenes/PlayScenes.hpp"
#include "play/scenes/SceneKit.hpp"
#include "rt/ui/Anchors.hpp"
#include "rt/ui/Canvas.hpp"
#include "rt/ui/Mask.hpp"
#include "rt/ui/ScrollView.hpp"

using namespace playscene;

namespace {

// Builds two closed paytable screens from one shared frame. window() makes the shade, panel, close
// button and scrolled view, gridTile() makes the tile templates, and buildPaytableScreens() calls
// them and links the results to the two components. In both screens the holder with the component
// stays active and just the wrapper inside it is switched off, so the component can open its own
// window. These two sizes describe the scrolled view, and the panel, tiles and rows are measured
// from them.
constexpr float kWidth = 1120.0f;
constexpr float kViewHeight = 500.0f;

// Plain pointers to objects that window() creates under the holder. They own nothing and serve to
// link the parts right after building, so they should not be kept beyond that.
struct Window {
  rt::GameObject* wrapper;
  rt::GameObject* panel;
  rt::GameObject* view;
  rt::GameObject* content;
  rt::GameObject* figures;
};

// The prefix keeps the object names of the two screens apart. Shade, panel and view all take hits,
// so a press inside the window or beside it lands on the window's own parts. The close action is
// passed in because each screen has a different component.
template <class Close>
Window window(rt::World& w, rt::GameObject& holder, const std::string& prefix, Close&& onClose) {
  Window out{};
  out.wrapper = &w.createObject(prefix + "Wrapper", &holder);
  image(w, prefix + "Shade", out.wrapper, {0, 0}, {1280, 720}, rt::Sprite::rect("Shade", rt::Color::rgba8(0, 0, 0, 170)),
        true);
  out.panel = &image(w, prefix + "Panel", out.wrapper, {0, 0}, {kWidth + 40, 640},
                     rt::Sprite::panel(prefix + "Panel", kPanel, "PAYTABLE"), true);
  rt::GameObject& close = button(w, prefix + "ExitButton", out.panel, {0, 0}, {52, 52}, "X",
                                 rt::Color::rgba8(150, 50, 60), true, 24);
  // The {0, 0} given to button() is a placeholder; the anchor ties the button to the panel's
  // upper-right corner, moved 36 units inwards on both axes.
  close.addComponent<rt::Anchors>().pinTo({1, 1}, {52, 52}, {-36, -36});
  onClick(close, std::forward<Close>(onClose));
  out.view = &w.createObject(prefix + "View", out.panel);
  // The view is 500 tall and centred at -40, so it spans y 210 to -290 in a panel that spans 320
  // to -320. That leaves 110 units above for the heading and the figures, and 30 below.
  out.view->setLocalPosition({0, -40, 0});
  out.view->addComponent<rt::RectTransform>(rt::Vec2{kWidth, kViewHeight});
  out.view->addComponent<rt::Image>(rt::Sprite::rect("PaytableView", rt::Color::rgba8(20, 16, 36))).setRaycastTarget(true);
  out.view->addComponent<rt::Mask>();
  auto& scroll = out.view->addComponent<rt::ScrollView>();
  scroll.setHorizontal(false);
  out.content = &w.createObject(prefix + "Content", out.view);
  // The content's pivot is the middle of its top edge, and it is placed at y 250, the top edge of
  // the view. When the content gets taller it therefore grows downwards and its first row stays in
  // place.
  out.content->setLocalPosition({0, kViewHeight * 0.5f, 0});
  out.content->addComponent<rt::RectTransform>(rt::Vec2{kWidth, kViewHeight}, rt::Vec2{0.5f, 1.0f});
  scroll.setContent(*out.content);
  // The title's published figures, between the heading and the table.
  out.figures = &text(w, prefix + "Figures", out.panel, {0, 238}, {kWidth - 140, 26}, "", 18, kGold, true);
  return out;
}

// A text that starts empty, with an alignment and a best-fit bound of 10, for strings whose length
// is not known while building.
rt::GameObject& wrapped(rt::World& w, const std::string& name, rt::GameObject* parent, rt::Vec2 pos, rt::Vec2 size,
                        float fontSize, rt::Color color, rt::TextAlign align, bool bold = false) {
  rt::GameObject& o = text(w, name, parent, pos, size, "", fontSize, color, bold);
  o.getComponent<rt::Text>()->setAlignment(align);
  o.getComponent<rt::Text>()->setBestFit(10);
  return o;
}

// One grid tile: picture, name (special tiles), pays and the description (special tiles).
rt::GameObject& gridTile(rt::World& w, rt::GameObject& templates, const char* name, bool extended) {
  // A regular tile is 1120 / 2 - 20 = 540 wide, so two fit side by side in the content; an
  // extended one is 1100 wide and takes a row to itself.
  const rt::Vec2 size = extended ? rt::Vec2{kWidth - 20, 220} : rt::Vec2{kWidth * 0.5f - 20, 160};
  rt::GameObject& tile = image(w, name, &templates, {0, 0}, size, rt::Sprite::panel(name, rt::Color::rgba8(44, 34, 74)));
  auto& c = tile.addComponent<PaytableGridViewSymbolComponent>();
  c.symbolType = extended ? GridViewSymbolType::Extended : GridViewSymbolType::Regular;
  // Parts are placed from the tile's left edge, so both widths share the same offsets. For a
  // regular tile left is -270: the picture is centred at -180 and spans -250 to -110, and the pays
  // start at -90.
  const float left = -size.x * 0.5f;
  rt::GameObject& picture = image(w, "SymbolImage", &tile, {left + 90, 0}, {140, 140}, rt::Sprite{});
  rt::GameObject& payout = wrapped(w, "SymbolPayout", &tile, {left + 300, 0}, {240, size.y - 20}, 24, kText,
                                   rt::TextAlign::MiddleLeft, true);
  c.symbolImageObject = picture;
  // Both payout fields point at the same object, as do the pairs for name and description below.
  c.symbolPayoutObject = payout;
  c.symbolPayout = payout;
  // A regular tile leaves the name and description references unset, so code that fills tiles has
  // to go by symbolType before using them.
  if (extended) {
    rt::GameObject& title = wrapped(w, "SymbolName", &tile, {left + 300, 80}, {240, 40}, 24, kGold,
                                    rt::TextAlign::MiddleLeft, true);
    payout.setLocalPosition({left + 300, -20, 0});
    rt::GameObject& description = wrapped(w, "SymbolExtraDescription", &tile, {left + 760, 0}, {600, 190}, 20, kDim,
                                          rt::TextAlign::MiddleLeft);
    c.symbolName = title;
    c.symbolNameObject = title;
    c.symbolExtraDescription = description;
    c.symbolExtraDescriptionObject = description;
  }
  return tile;
}

}  // namespace

// The world is taken from paytableLayer and used for both screens, so the two layers must belong
// to the same world.
void buildPaytableScreens(rt::GameObject& paytableLayer, rt::GameObject& listLayer) {
  rt::World& w = paytableLayer.world();

  // ---- grid ----
  rt::GameObject& gridHolder = w.createObject("PaytableGridView", &paytableLayer);
  // Order 30 against the 10 of the slot screen's own canvas puts the paytable above the bar.
  gridHolder.addComponent<rt::Canvas>("UI", 30);
  auto& grid = gridHolder.addComponent<PaytableGridViewComponent>();
  const rt::ObjectId gridId = gridHolder.id();
  Window g = window(w, gridHolder, "PaytableGrid", [&w, gridId] {
    if (rt::GameObject* o = w.get(gridId)) o->getComponent<PaytableGridViewComponent>()->onExitClick();
  });
  rt::GameObject& body = w.createObject("PayTableBody", g.content);
  body.addComponent<rt::RectTransform>(rt::Vec2{kWidth, kViewHeight}, rt::Vec2{0.5f, 1.0f});
  rt::GameObject& templates = w.createObject("PaytableGridTemplates", &gridHolder);
  grid.payTableWrapper = g.wrapper;
  grid.payTableBodyMain = g.panel;
  grid.payTableBody = body;
  grid.payTableContent = g.content;
  grid.payTableContentRegular = gridTile(w, templates, "PaytableTileRegular", false);
  grid.payTableContentExtended = gridTile(w, templates, "PaytableTileExtended", true);
  grid.figuresText = *g.figures;
  grid.scrollRect = g.view;
  grid.content = g.content;
  // The parent is switched off and not the tiles, so the templates stay out of sight while their
  // own active flags remain set.
  templates.setActive(false);
  g.wrapper->setActive(false);

  // ---- list ----
  rt::GameObject& listHolder = w.createObject("PayTableList", &listLayer);
  listHolder.addComponent<rt::Canvas>("UI", 30);
  auto& list = listHolder.addComponent<PayTableComponent>();
  const rt::ObjectId listId = listHolder.id();
  Window l = window(w, listHolder, "PayTableList", [&w, listId] {
    if (rt::GameObject* o = w.get(listId)) o->getComponent<PayTableComponent>()->onExitClick();
  });
  rt::GameObject& listTemplates = w.createObject("PayTableListTemplates", &listHolder);
  rt::GameObject& entry = image(w, "PayTableSymbol", &listTemplates, {0, 0}, {kWidth - 20, 140},
                                rt::Sprite::panel("PayTableSymbol", rt::Color::rgba8(44, 34, 74)));
  rt::GameObject& vertical = w.createObject("PayTableSymbolVertical", &entry);
  // The entry is 1100 wide with its left edge at -550; the picture column is centred at -450 and
  // the 110-wide picture spans -505 to -395.
  vertical.setLocalPosition({-kWidth * 0.5f + 110, 0, 0});
  image(w, "PayTableSymbolImage", &vertical, {0, 10}, {110, 110}, rt::Sprite{});
  text(w, "PayTableSymbolType", &vertical, {0, -58}, {200, 22}, "", 16, kGold, true);
  rt::GameObject& values = w.createObject("PayTableSymbolValues", &entry);
  values.setLocalPosition({40, 45, 0});
  // The value line is a template of its own beside the entry, not a child of it, so an entry can
  // be given as many lines as its symbol has pays.
  rt::GameObject& valueLine = text(w, "PayTableSymbolValue", &listTemplates, {0, 0}, {700, 28}, "", 22, kText, true);
  valueLine.getComponent<rt::Text>()->setBestFit(10);
  valueLine.getComponent<rt::Text>()->setAlignment(rt::TextAlign::MiddleLeft);
  // The game's note on its special symbols, between the title and the list.
  rt::GameObject& extraContent = w.createObject("PayTableExtraContent", l.panel);
  extraContent.setLocalPosition({0, 235, 0});
  rt::GameObject& extraText = text(w, "PayTableExtraContentText", &extraContent, {0, 0}, {kWidth - 160, 40}, "", 17, kDim);
  extraText.getComponent<rt::Text>()->setBestFit(10);
  list.payTableWrapper = l.wrapper;
  list.payTableContent = l.content;
  list.payTableSymbolPref = entry;
  list.payTableSymbolValuePref = valueLine;
  list.payTableExtraContent = extraContent;
  list.PayTableExtraContentText = extraText;
  list.figuresText = *l.figures;
  listTemplates.setActive(false);
  l.wrapper->setActive(false);
}
