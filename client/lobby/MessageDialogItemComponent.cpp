/*
 * Fills a copied message row and hands its collect button the message id and the row to hide.
 */
#include "lobby/MessageDialogItemComponent.hpp"

#include "flow/SceneKit.hpp"
#include "format/NumberFormat.hpp"
#include "lobby/MessageDialogItemCollectComponent.hpp"
#include "net/records/Responses.hpp"
#include "net/records/TextNumbers.hpp"
#include "rt/World.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/Text.hpp"
#include "state/UserPrefs.hpp"

using scenekit::setText;

void MessageDialogItemComponent::onCloned(const rt::CloneMap& map) {
  for (rt::ObjectId* id : {&icon, &description, &value, &messageDialogItemCollectComponent}) *id = map.map(*id);
}

void MessageDialogItemComponent::setData(const MessagesAvailableResponseDataMessage& data) {
  rt::World& w = world();
  const bool notice = data.value_type_id == kNotice;
  // Any value_type_id other than 1 is drawn as a gift: 2, for instance, takes icons[1] and a
  // formatted amount.
  scenekit::setSprite(w, icon, icons[notice ? 0 : 1]);
  setText(w, description, data.message);
  setText(w, value,
          notice ? std::string() : NumberFormat::n0Rank(textnum::toInt64(data.message_value), UserPrefs::Rank.get()));
  if (rt::GameObject* o = w.get(messageDialogItemCollectComponent))
    if (auto* collect = o->getComponent<MessageDialogItemCollectComponent>()) {
      collect->message_id = data.id;
      // The button hides this object once its reply arrives, so it needs the row's id, not its
      // own.
      collect->item = gameObject().id();
    }
}
