// TicketsDialogComponent: the player's unused free-spin tickets, opened from the slot screen.
// showDialog() asks the server for them and clears the rows of an earlier opening; the reply
// announces (Dialog_Tickets, Active), dims the background and shows the dialog. With no ticket
// it closes again and opens the shop instead; otherwise it places one row per ticket (copies of
// `itemTemplate` side by side under `contentInner`) and scrolls the first to the start (SnapTo).
// onExitClick() and destruction announce (Dialog_Tickets, Disabled). Hidden means the `panel`
// object is inactive.
#pragma once

#include <vector>

#include "flow/LifeGuard.hpp"
#include "flow/TemplateRows.hpp"
#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"

struct TicketsAvailableResponse;

class TicketsDialogComponent : public rt::Component {
 public:
  static constexpr float kFirstRowOffset = 150.0f;
  static constexpr float kRowSpacing = 280.0f;

  // ---- set in the scene ----
  rt::ObjectId itemTemplate;  // one ticket row (TicketsDialogItemComponent), kept inactive
  rt::ObjectId contentInner;  // the rows' parent
  rt::ObjectId contentPanel;  // the scrolled content (ScrollView content)
  rt::ObjectId scrollRect;    // the scroll view
  rt::ObjectId panel;         // what is shown while the dialog is open

  void showDialog();
  void getAvailableTicketsResponse(const TicketsAvailableResponse& response);
  // Scrolls horizontally so that `target` sits at the start of the view; the vertical position
  // is kept.
  void SnapTo(rt::ObjectId target);
  void onExitClick();
  void hide();
  bool isShown() const;
  const std::vector<rt::ObjectId>& rows() const { return rows_.ids(); }

 protected:
  void onDestroy() override;

 private:
  TemplateRows rows_;
  LifeGuard guard_;
};
