/*
 * Draws one free-spin ticket and arms its use button. setData() copies the ticket's id and bet
 * into the button's component, which later works from those copies alone, and picks both pictures
 * with a single index.
 */
#include "shop/TicketsDialogItemComponent.hpp"

#include <string>

#include "flow/SceneKit.hpp"
#include "format/NumberFormat.hpp"
#include "net/records/Responses.hpp"
#include "rt/World.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/Text.hpp"
#include "shop/TicketsDialogItemCollectComponent.hpp"

using scenekit::setSprite;
using scenekit::setText;

void TicketsDialogItemComponent::onCloned(const rt::CloneMap& map) {
  for (rt::ObjectId* id : {&description, &value, &ticketsDialogItemCollectComponent, &mainDialog, &ticketType,
                           &coinsType})
    *id = map.map(*id);
}

// Ticket and coin pictures share this index, so allTickets and allCoins must keep the same order.
std::size_t TicketsDialogItemComponent::pictureIndex(std::int32_t ticket_type_id) {
  switch (ticket_type_id) {
    case 6: return 1;
    case 5: return 0;
    case 2: return 2;
    default: return 3;
  }
}

void TicketsDialogItemComponent::setData(const TicketsAvailableResponseDataTickets& data) {
  rt::World& w = world();
  setText(w, description, kDescription);
  setText(w, value, NumberFormat::n0(data.free_game_bet));
  if (rt::GameObject* o = w.get(ticketsDialogItemCollectComponent))
    if (auto* use = o->getComponent<TicketsDialogItemCollectComponent>()) {
      use->ticket_id = data.ticket_id;
      // The button gets the plain number as text; only the label above carries separators.
      use->ticket_bet = std::to_string(data.free_game_bet);
      use->item = gameObject().id();
      // Relies on mainDialog having been set before setData().
      use->ticketsDialog = mainDialog;
    }
  const std::size_t k = pictureIndex(data.ticket_type_id);
  setSprite(w, ticketType, allTickets[k]);
  setSprite(w, coinsType, allCoins[k]);
}
