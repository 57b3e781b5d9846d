/*
 * Spends the ticket of one row. A tap starts two independent paths: the slot screen's bet change
 * leads to onBetChangeCallback(), which hides the panel and spins, and the server's answer leads
 * to onUseTicketResponse(), which announces the dialog closed and hides the row.
 */
#include "shop/TicketsDialogItemCollectComponent.hpp"

#include "hubs/GlobalCallbacks.hpp"
#include "net/Api.hpp"
#include "net/records/Responses.hpp"
#include "play/UISlotEvents.hpp"
#include "rt/World.hpp"
#include "shop/TicketsDialogComponent.hpp"
#include "slothub/SlotUICallbacks.hpp"
#include "state/UserPrefs.hpp"

void TicketsDialogItemCollectComponent::onCloned(const rt::CloneMap& map) {
  item = map.map(item);
  ticketsDialog = map.map(ticketsDialog);
}

void TicketsDialogItemCollectComponent::onCollectClick() {
  // Stops a second tap, and a tap on a row that was never given a ticket.
  if (ticket_id == kNoTicket) return;
  UserPrefs::SelectedTicket.set(ticket_id);
  UserPrefs::SelectedTicketBet.set(ticket_bet);
  SlotUICallbacks::SetOnCurrentBetChange(guard_.wrap([this] { onBetChangeCallback(); }));
  Api::onUseTicket(ticket_id, guard_.wrap([this](const TicketsUseResponse& r) { onUseTicketResponse(r); }));
  // Cleared last, since the lines above still need the id.
  ticket_id = kNoTicket;
}

void TicketsDialogItemCollectComponent::onBetChangeCallback() {
  if (rt::GameObject* o = world().get(ticketsDialog))
    if (auto* dialog = o->getComponent<TicketsDialogComponent>()) dialog->hide();
  UISlotEvents::onSpin(true);
}

void TicketsDialogItemCollectComponent::onUseTicketResponse(const TicketsUseResponse&) {
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Tickets, CanvasType::State::Disabled);
  if (rt::GameObject* row = world().get(item)) row->setActive(false);
}

void TicketsDialogItemCollectComponent::onDestroy() {
  guard_.revoke();
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Tickets, CanvasType::State::Disabled);
}
