// MessageDialogItemComponent: one row of the messages dialog. setData() shows a notice
// (value_type_id 1: picture 0, the text, no amount) or a coin gift (picture 1, the text, the
// amount as "{0:n0}.{1}" with the stored rank) and hands the message id to the row's collect
// button. Rows are copied from a template, so the links are ObjectIds re-pointed by onCloned.
#pragma once

#include <array>

#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"
#include "rt/ui/Sprite.hpp"

struct MessagesAvailableResponseDataMessage;

class MessageDialogItemComponent : public rt::Cloneable<MessageDialogItemComponent> {
 public:
  static constexpr std::int32_t kNotice = 1;

  // ---- set in the scene ----
  std::array<rt::Sprite, 2> icons;  // 0 = notice, 1 = gift
  rt::ObjectId icon;                // Image
  rt::ObjectId description;         // Text
  rt::ObjectId value;               // Text
  rt::ObjectId messageDialogItemCollectComponent;  // the row's collect button

  void setData(const MessagesAvailableResponseDataMessage& data);
  void onCloned(const rt::CloneMap& map) override;
};
