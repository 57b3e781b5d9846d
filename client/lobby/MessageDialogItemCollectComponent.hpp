// MessageDialogItemCollectComponent: the collect button of a message row (the dialog wires the
// button of each copied row to it). A tap sends
// "slots/collectmessage" for `message_id` and clears it at once (-1), so a second tap sends
// nothing. The reply lowers the stored message count (never below 0), redraws the lobby badge,
// credits a gift's coins to the displayed balance and hides the row. A failed collect goes to
// the error dialog and leaves the row visible, its id cleared; reopening the dialog lists the
// message again.
#pragma once

#include <cstdint>

#include "flow/LifeGuard.hpp"
#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"

struct MessagesCollectResponse;

class MessageDialogItemCollectComponent : public rt::Cloneable<MessageDialogItemCollectComponent> {
 public:
  static constexpr std::int32_t kNoMessage = -1;
  static constexpr std::int32_t kCoinsCredited = 2;

  std::int32_t message_id = kNoMessage;
  rt::ObjectId item;  // the row

  void onCollectClick();
  void onMessageCollected(const MessagesCollectResponse& response);

  void onCloned(const rt::CloneMap& map) override;

 protected:
  void onDestroy() override { guard_.revoke(); }

 private:
  LifeGuard guard_;
};
