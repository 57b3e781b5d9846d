// TicketsDialogItemComponent: one ticket of the tickets dialog: "Free spins ticket", the bet
// with thousands separators, the ticket and coin pictures of its type (6 -> 1, 5 -> 0, 2 -> 2,
// others -> 3), and the use button armed with the ticket. Rows are copies of a template: links
// are ObjectIds re-pointed by onCloned.
#pragma once

#include <array>

#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"
#include "rt/ui/Sprite.hpp"

struct TicketsAvailableResponseDataTickets;

class TicketsDialogItemComponent : public rt::Cloneable<TicketsDialogItemComponent> {
 public:
  static constexpr const char* kDescription = "Free spins ticket";

  // ---- set in the scene ----
  rt::ObjectId description, value;               // labels
  rt::ObjectId ticketsDialogItemCollectComponent;  // the use button
  rt::ObjectId mainDialog;                       // the dialog, set when the row is placed
  rt::ObjectId ticketType, coinsType;            // images
  std::array<rt::Sprite, 4> allTickets, allCoins;

  void setData(const TicketsAvailableResponseDataTickets& data);
  static std::size_t pictureIndex(std::int32_t ticket_type_id);
  void onCloned(const rt::CloneMap& map) override;
};
