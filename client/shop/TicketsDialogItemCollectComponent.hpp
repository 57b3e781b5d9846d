// TicketsDialogItemCollectComponent: the use button of a ticket row. A tap selects the ticket
// ("ticket_id", "ticket_bet"), asks the slot screen to apply the bet change (its callback hides
// the tickets dialog and starts the spin paid by the ticket), tells the server the ticket is
// used, and clears `ticket_id` (-1) so the row cannot be used twice. The server's answer closes
// the dialog's gating (Dialog_Tickets, Disabled) and hides the row; destruction announces the
// same.
#pragma once

#include <cstdint>
#include <string>

#include "flow/LifeGuard.hpp"
#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"

struct TicketsUseResponse;

class TicketsDialogItemCollectComponent : public rt::Cloneable<TicketsDialogItemCollectComponent> {
 public:
  static constexpr std::int32_t kNoTicket = -1;

  std::int32_t ticket_id = kNoTicket;
  std::string ticket_bet;
  rt::ObjectId item;           // the row
  rt::ObjectId ticketsDialog;  // the dialog (TicketsDialogComponent)

  void onCollectClick();
  void onBetChangeCallback();
  void onUseTicketResponse(const TicketsUseResponse& response);
  void onCloned(const rt::CloneMap& map) override;

 protected:
  void onDestroy() override;

 private:
  LifeGuard guard_;
};
