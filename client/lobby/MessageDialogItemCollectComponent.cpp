/*
 * Turns a tap on a message row into a collect request and applies the reply: stored count first,
 * then badge, coins and row.
 */
#include "lobby/MessageDialogItemCollectComponent.hpp"

#include "hubs/GlobalCallbacks.hpp"
#include "net/Api.hpp"
#include "net/records/Responses.hpp"
#include "rt/World.hpp"
#include "state/UserPrefs.hpp"

void MessageDialogItemCollectComponent::onCloned(const rt::CloneMap& map) { item = map.map(item); }

void MessageDialogItemCollectComponent::onCollectClick() {
  if (message_id == kNoMessage) return;
  Api::onCollectMessage(message_id,
                        guard_.wrap([this](const MessagesCollectResponse& r) { onMessageCollected(r); }));
  message_id = kNoMessage;
}

void MessageDialogItemCollectComponent::onMessageCollected(const MessagesCollectResponse& response) {
  // The count has to be stored before SetOnUpdateMessages, since the badge is shown from it; 3
  // becomes 2, while 0 stays 0.
  if (const std::int32_t count = UserPrefs::MessagesCount.get(); count > 0) UserPrefs::MessagesCount.set(count - 1);
  GlobalCallbacks::SetOnUpdateMessages();
  if (response.data.value_type == kCoinsCredited) GlobalCallbacks::SetOnAddCoins(response.data.value);
  if (rt::GameObject* row = world().get(item)) row->setActive(false);
}
