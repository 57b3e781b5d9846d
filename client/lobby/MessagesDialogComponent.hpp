// MessagesDialogComponent: the lobby's inbox of notices and coin gifts. showDialog() asks the
// server for the player's messages and clears the rows of an earlier opening; the reply opens
// the dialog (announcing Dialog_Messages, Active, so the lobby routes input to it) and places
// one row per message, copied from `messageTemplate`, under `contentInner` at heights -60, -190,
// -320, ... (130 units apart). onExitClick() and destruction announce (Dialog_Messages,
// Disabled). Hidden means the `panel` object is inactive.
//
// Reply callbacks are guarded: a reply arriving after the lobby went does nothing.
#pragma once

#include "flow/LifeGuard.hpp"
#include "flow/TemplateRows.hpp"
#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"

struct MessagesAvailableResponse;

class MessagesDialogComponent : public rt::Component {
 public:
  static constexpr float kFirstRowOffset = 60.0f;  // below the top of the list
  static constexpr float kRowSpacing = 130.0f;

  // ---- set in the scene ----
  rt::ObjectId messageTemplate;  // one row (MessageDialogItemComponent), kept inactive
  rt::ObjectId contentInner;     // the list's content parent
  rt::ObjectId panel;            // what is shown while the dialog is open

  void showDialog();
  void getAvailableMessagesResponse(const MessagesAvailableResponse& response);
  void onExitClick();
  bool isShown() const;
  // The rows placed by the last reply (collected rows included, hidden).
  const std::vector<rt::ObjectId>& rows() const { return rows_.ids(); }

 protected:
  void onDestroy() override;

 private:
  TemplateRows rows_;
  LifeGuard guard_;
};
