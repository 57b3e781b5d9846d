/*
 * Builds the widget trees of the shop and tickets dialogs and hands the dialog components the
 * object ids through which they reach their parts later. Each builder lays out a panel under the
 * holder with a scrolled list and one inactive row template, then attaches the dialog component
 * and connects the exit button. The component on the holder marks the dialog as built, so a later
 * call returns it unchanged. The installed hooks build or find the dialog, then call its
 * showDialog().
 */
#include "shop/ShopContent.hpp"

#include "art/Style.hpp"
#include "flow/SceneKit.hpp"
#include "play/PlayServices.hpp"
#include "rt/Log.hpp"
#include "rt/World.hpp"
#include "rt/ui/UI.hpp"
#include "shop/ShopDialogComponent.hpp"
#include "shop/ShopDialogItemComponent.hpp"
#include "shop/TicketsDialogComponent.hpp"
#include "shop/TicketsDialogItemCollectComponent.hpp"
#include "shop/TicketsDialogItemComponent.hpp"

namespace shop {

namespace {

using namespace scenekit;

// Indexed by ticket kind for both the drawn tickets and the drawn coins, so entry k gives the two
// the same colour in a tickets row.
const rt::Color kTicketColors[4] = {rt::Color::rgba8(70, 160, 90), rt::Color::rgba8(200, 80, 180),
                                    rt::Color::rgba8(230, 120, 40), rt::Color::rgba8(70, 130, 220)};

// Wide tickets for the tickets dialog, the tilted square ones for the shop's icons.
std::array<rt::Sprite, 4> ticketPictures(const char* name, const char* caption, bool wide) {
  // The loop indexes kTicketColors and the four-entry array by ticket kind, so a change in the
  // number of kinds stops the build here until both are adapted.
  static_assert(art::kTicketTypes == 4);
  std::array<rt::Sprite, 4> out;
  // The index is appended to the name: "ShopTicket" gives drawn panels called "ShopTicket0" to
  // "ShopTicket3".
  for (std::size_t k = 0; k < out.size(); ++k)
    out[k] = art::stylePicture(art::ticketName(int(k), wide),
                               rt::Sprite::panel(std::string(name) + std::to_string(k), kTicketColors[k], caption));
  return out;
}

// Makes a progress bar from two pictures of equal size and place, a track and a horizontal fill.
// Only the fill is returned, because callers store its id as the progress part; the track stays as
// it is.
rt::GameObject& bar(rt::World& w, std::string name, rt::GameObject* parent, rt::Vec2 pos, rt::Vec2 size) {
  image(w, name + "Track", parent, pos, size, rt::Sprite::rect(name + "Track", kBackground), false);
  // The track has to be made first, since its name is derived from the string that is moved away
  // here.
  rt::GameObject& fill = image(w, std::move(name), parent, pos, size, rt::Sprite::rect("Fill", kGold), false);
  fill.getComponent<rt::Image>()->setFillMethod(rt::FillMethod::Horizontal);
  return fill;
}

// Builds the row ShopDialogComponent uses as its template for offers. Texts that depend on the
// offer start empty, and the item component keeps ids of the parts instead of pointers.
rt::GameObject& offerTemplate(rt::World& w, rt::GameObject& panel) {
  rt::GameObject& row = image(w, "ShopItem", &panel, {0, 0}, {860, 136}, rt::Sprite::panel("ShopRow", kBackground));
  auto& item = row.addComponent<ShopDialogItemComponent>();
  item.shopTicketMain = ticketPictures("ShopTicket", "TICKET", false);
  item.shopLargeTicketIcon = image(w, "ShopLargeTicketIcon", &row, {-360, 0}, {110, 110}, rt::Sprite{}, false).id();
  // Centred on the same point as the large ticket icon, so the two overlap if both are visible.
  rt::GameObject& moneyIcon = image(w, "ShopMoneyIcon", &row, {-360, 0}, {90, 90},
                                    art::stylePicture("coin", rt::Sprite::circle("ShopMoney", kGold, "$")), false);
  item.shopMoneyIcon = moneyIcon.id();
  item.bet = label(w, "Bet", &row, {-70, 36}, {440, 40}, "", 22.0f, kText, true).id();
  item.value = label(w, "Value", &row, {330, 52}, {160, 24}, "", 14.0f, rt::Color::rgba8(150, 150, 170)).id();
  label(w, "TimesWatchedForTodayTitle", &row, {-200, -8}, {180, 24}, "Collected", 16.0f);
  item.TimesWatchedForTodayProgress = bar(w, "TimesWatchedForTodayProgress", &row, {-200, -34}, {180, 14}).id();
  item.TimesWatchedForTodayValue = label(w, "TimesWatchedForTodayValue", &row, {-70, -34}, {70, 24}, "", 18.0f).id();
  item.TimesWatchedForTodayUnlimited =
      label(w, "TimesWatchedForTodayUnlimited", &row, {-200, -56}, {180, 20}, "no limit", 14.0f, kGold).id();
  // The requirement's bar and texts stand on its picture, so an offer without one shows none of them.
  rt::GameObject& required = image(w, "RequiredTicketsType", &row, {40, -30}, {56, 56}, rt::Sprite{}, false);
  item.RequiredTicketsType = required.id();
  // Positions here are relative to the requirement picture at (40, -30): the bar at (100, 10)
  // lands at (140, -20) in the row and spans x 80 to 200, clear of the watch button's left edge at
  // 225.
  item.RequiredTicketsProgress = bar(w, "RequiredTicketsProgress", &required, {100, 10}, {120, 14}).id();
  item.RequiredTicketsValue = label(w, "RequiredTicketsValue", &required, {100, -14}, {140, 22}, "", 15.0f).id();
  item.RequiredTicketsDaysValue = label(w, "RequiredTicketsDaysValue", &required, {100, 34}, {140, 22}, "", 15.0f).id();
  rt::GameObject& watch = button(w, "WatchButton", &row, {320, -10}, {190, 60}, ShopDialogItemComponent::kNoAds,
                                 kGold, 20.0f);
  item.collect = watch.id();
  // Relies on button() naming its label after the button with "Label" appended. The result is used
  // without a null check, so a renamed button needs the same change here.
  item.collectText = watch.findChild("WatchButtonLabel")->id();
  rt::GameObject& busy = label(w, "LoadingCircle", &row, {320, -52}, {190, 20}, "loading...", 14.0f);
  busy.setActive(false);
  item.loadingCircle = busy.id();
  // The template hangs under the panel and not in the scrolled list, and stays inactive, so it
  // does not appear as an offer itself.
  row.setActive(false);
  return row;
}

// Builds the tickets dialog's row template on the same plan as the shop's: pictures per ticket
// kind go into the item component, and the parts to be filled in are kept as ids.
rt::GameObject& ticketTemplate(rt::World& w, rt::GameObject& panel) {
  rt::GameObject& row = image(w, "TicketItem", &panel, {0, 0}, {260, 300}, rt::Sprite::panel("TicketRow", kBackground));
  auto& item = row.addComponent<TicketsDialogItemComponent>();
  item.allTickets = ticketPictures("Ticket", "FREE SPINS", true);
  // The size comes from allCoins but also indexes kTicketColors, so allCoins must not grow beyond
  // four entries.
  for (std::size_t k = 0; k < item.allCoins.size(); ++k)
    item.allCoins[k] = art::stylePicture("coin", rt::Sprite::circle("TicketCoins" + std::to_string(k), kTicketColors[k], "$"));
  item.ticketType = image(w, "TicketType", &row, {0, 70}, {200, 110}, rt::Sprite{}, false).id();
  item.coinsType = image(w, "CoinsType", &row, {-80, -40}, {40, 40}, rt::Sprite{}, false).id();
  item.description = label(w, "Description", &row, {0, -5}, {240, 30}, "", 20.0f).id();
  item.value = label(w, "Value", &row, {10, -40}, {180, 36}, "", 26.0f, kGold, true).id();
  rt::GameObject& use = button(w, "UseButton", &row, {0, -110}, {180, 56}, "PLAY");
  use.addComponent<TicketsDialogItemCollectComponent>();
  // Despite its name, this field holds the id of the button object that carries the collect
  // component.
  item.ticketsDialogItemCollectComponent = use.id();
  row.setActive(false);
  return row;
}

// Works for either dialog type that has onExitClick(). The exit object must carry a Button, as the
// pointer is not checked.
template <class Dialog>
void onExit(rt::GameObject& exit, Dialog& dialog) {
  // The click handler keeps this raw pointer, so the dialog component must live as long as the
  // button can be clicked; both belong to the same holder's tree.
  Dialog* d = &dialog;
  exit.getComponent<rt::Button>()->onClick.connect([d] { d->onExitClick(); }).release();
}

}  // namespace

ShopDialogComponent& shopDialogIn(rt::World& w, rt::GameObject& holder) {
  // Without this check, each opening would stack another panel and component on the holder.
  if (auto* existing = holder.getComponent<ShopDialogComponent>()) return *existing;
  rt::GameObject& panel = image(w, "ShopPanel", &holder, {0, -30}, {920, 560}, rt::Sprite::panel("ShopPanel", kPanel));
  label(w, "ShopTitle", &panel, {0, 245}, {600, 50}, "SHOP", 34.0f, kGold, true);
  label(w, "ShopSubtitle", &panel, {0, 208}, {800, 30}, "Watch a video, get a free-spins ticket", 20.0f);
  rt::GameObject& exit = button(w, "ShopExitButton", &panel, {420, 245}, {56, 56}, "X", rt::Color::rgba8(200, 60, 60));

  rt::GameObject& content = scrolledList(w, "ShopViewport", "ContentInner", &panel, {0, -40}, {880, 450}, false);

  rt::GameObject& row = offerTemplate(w, panel);
  auto& c = holder.addComponent<ShopDialogComponent>();
  c.itemTemplate = row.id();
  c.contentInner = content.id();
  // Showing and hiding switch this panel only; the holder that carries the component keeps its own
  // state.
  c.panel = panel.id();
  // Hidden until the list of offers arrives, when getShopItemsResponse() activates it.
  panel.setActive(false);
  onExit(exit, c);
  return c;
}

TicketsDialogComponent& ticketsDialogIn(rt::World& w, rt::GameObject& holder) {
  if (auto* existing = holder.getComponent<TicketsDialogComponent>()) return *existing;
  rt::GameObject& panel = image(w, "TicketsPanel", &holder, {0, 0}, {900, 460},
                                rt::Sprite::panel("TicketsPanel", kPanel));
  label(w, "TicketsTitle", &panel, {0, 195}, {600, 50}, "YOUR TICKETS", 32.0f, kGold, true);
  rt::GameObject& exit = button(w, "TicketsExitButton", &panel, {410, 195}, {56, 56}, "X", rt::Color::rgba8(200, 60, 60));

  rt::GameObject& content = scrolledList(w, "TicketsViewport", "ContentPanel", &panel, {0, -25}, {860, 320}, true);
  // scrolledList() returns the inner content, so the viewport is reached as its parent.
  rt::GameObject& viewport = *content.parent();

  rt::GameObject& row = ticketTemplate(w, panel);
  auto& c = holder.addComponent<TicketsDialogComponent>();
  c.itemTemplate = row.id();
  c.contentInner = content.id();
  // Both content fields refer to the same object in this layout.
  c.contentPanel = content.id();
  c.scrollRect = viewport.id();
  // Here the dialog's panel is the holder itself, unlike in the shop, and the inner panel is left
  // active.
  c.panel = holder.id();
  onExit(exit, c);
  return c;
}

// The hooks capture nothing and take the holder on every call, so they keep no reference to a
// screen. Installing them again just replaces them with the same ones.
void installShopHooks() {
  PlayServices::showShopDialog = [](rt::GameObject* holder) {
    // A screen without a holder passes null; the request is then logged and dropped, and nothing
    // is built.
    if (holder == nullptr) {
      rt::logError("shop: the level screen has no shop dialog holder");
      return;
    }
    shopDialogIn(holder->world(), *holder).showDialog();
  };
  PlayServices::showTicketsDialog = [](rt::GameObject* holder) {
    if (holder == nullptr) {
      rt::logError("tickets: the slot screen has no tickets dialog holder");
      return;
    }
    ticketsDialogIn(holder->world(), *holder).showDialog();
  };
}

}  // namespace shop
