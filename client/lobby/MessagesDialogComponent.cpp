#include "lobby/MessagesDialogComponent.hpp"

#include "hubs/GlobalCallbacks.hpp"
#include "lobby/MessageDialogItemComponent.hpp"
#include "net/Api.hpp"
#include "net/records/Responses.hpp"
#include "rt/Log.hpp"
#include "rt/World.hpp"

void MessagesDialogComponent::showDialog() {
  Api::getAvailableMessages(
      guard_.wrap([this](const MessagesAvailableResponse& r) { getAvailableMessagesResponse(r); }));
  removeRows();
}

void MessagesDialogComponent::removeRows() {
  for (rt::ObjectId id : rows_)
    if (rt::GameObject* row = world().get(id)) row->destroy();
  rows_.clear();
}

void MessagesDialogComponent::getAvailableMessagesResponse(const MessagesAvailableResponse& response) {
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Messages, CanvasType::State::Active);
  if (rt::GameObject* p = world().get(panel)) p->setActive(true);
  const auto& messages = response.data.messages;
  if (messages.empty()) return;

  rt::World& w = world();
  rt::GameObject* original = w.get(messageTemplate);
  rt::GameObject* parent = w.get(contentInner);
  if (original == nullptr || parent == nullptr) {
    rt::logError("messages dialog: the row template or the list is missing from the scene");
    return;
  }
  for (std::size_t k = 0; k < messages.size(); ++k) {
    rt::GameObject& row = w.instantiate(*original, parent);
    row.setLocalPosition({0.0f, -(kFirstRowOffset + kRowSpacing * float(k)), 0.0f});
    row.setActive(true);
    if (auto* item = row.getComponent<MessageDialogItemComponent>()) item->setData(messages[k]);
    rows_.push_back(row.id());
  }
}

void MessagesDialogComponent::onExitClick() {
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Messages, CanvasType::State::Disabled);
  if (rt::GameObject* p = world().get(panel)) p->setActive(false);
}

bool MessagesDialogComponent::isShown() const {
  rt::GameObject* p = world().get(panel);
  return p != nullptr && p->activeSelf();
}

void MessagesDialogComponent::onDestroy() {
  guard_.revoke();
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Messages, CanvasType::State::Disabled);
}
