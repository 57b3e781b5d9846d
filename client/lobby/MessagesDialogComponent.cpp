/*
 * Fetches the player's messages and lists them as copied rows. showDialog only sends the request
 * and empties the list; the panel appears when the reply reaches getAvailableMessagesResponse,
 * which fills the rows and wires their buttons. Opening and closing are both announced through
 * GlobalCallbacks.
 */
#include "lobby/MessagesDialogComponent.hpp"

#include "hubs/GlobalCallbacks.hpp"
#include "flow/SceneKit.hpp"
#include "lobby/MessageDialogItemCollectComponent.hpp"
#include "lobby/MessageDialogItemComponent.hpp"
#include "net/Api.hpp"
#include "net/records/Responses.hpp"
#include "rt/World.hpp"

void MessagesDialogComponent::showDialog() {
  Api::getAvailableMessages(
      guard_.wrap([this](const MessagesAvailableResponse& r) { getAvailableMessagesResponse(r); }));
  rows_.clear(world());
}

void MessagesDialogComponent::getAvailableMessagesResponse(const MessagesAvailableResponse& response) {
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Messages, CanvasType::State::Active);
  if (rt::GameObject* p = world().get(panel)) p->setActive(true);
  const auto& messages = response.data.messages;
  for (std::size_t k = 0; k < messages.size(); ++k) {
    rt::GameObject* row = rows_.add(world(), messageTemplate, contentInner,
                                    {0.0f, -(kFirstRowOffset + kRowSpacing * float(k)), 0.0f}, "messages dialog");
    // A null row ends the loop, as later rows would be copied from the same template; a row
    // without the item component is merely skipped.
    if (row == nullptr) return;
    auto* item = row->getComponent<MessageDialogItemComponent>();
    if (item == nullptr) continue;
    item->setData(messages[k]);
    const rt::ObjectId collect = item->messageDialogItemCollectComponent;
    scenekit::callOnClick(world(), collect, collect, &MessageDialogItemCollectComponent::onCollectClick);
  }
}

void MessagesDialogComponent::onExitClick() {
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Messages, CanvasType::State::Disabled);
  if (rt::GameObject* p = world().get(panel)) p->setActive(false);
}

// A panel that no longer exists counts as hidden, and activeSelf reads the panel's own flag, not
// its parents'.
bool MessagesDialogComponent::isShown() const {
  rt::GameObject* p = world().get(panel);
  return p != nullptr && p->activeSelf();
}

void MessagesDialogComponent::onDestroy() {
  guard_.revoke();
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Messages, CanvasType::State::Disabled);
}
