// ShopDialogComponent: the shop of rewarded-video offers, opened by the level screen.
// showDialog() asks the server for the offers and clears the rows of an earlier opening; the
// reply turns every other control off (SetInteractableComponent([All], Disabled)), announces
// (Dialog_Shop, Active), dims the background and shows the dialog, then places one row per offer
// (copies of `itemTemplate` under `contentInner`, `kRowSpacing` apart). After a reward the rows
// are rebuilt from the reply's list (setShopItemsResponse). onExitClick() announces
// (Dialog_Shop, Disabled) and lifts the dimming; destruction gives the controls back and
// announces the dialog closed. Hidden means the `panel` object is inactive.
#pragma once

#include <vector>

#include "flow/LifeGuard.hpp"
#include "flow/TemplateRows.hpp"
#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"

struct ShopAvailableResponse;
struct ShopAvailableResponseDataItems;

class ShopDialogComponent : public rt::Component {
 public:
  static constexpr float kFirstRowOffset = 75.0f;
  static constexpr float kRowSpacing = 150.0f;

  // ---- set in the scene ----
  rt::ObjectId itemTemplate;  // one offer row (ShopDialogItemComponent), kept inactive
  rt::ObjectId contentInner;  // the list's content parent
  rt::ObjectId panel;         // what is shown while the dialog is open

  void showDialog();
  void getShopItemsResponse(const ShopAvailableResponse& response);
  void setShopItemsResponse(const std::vector<ShopAvailableResponseDataItems>& items);
  void onExitClick();
  bool isShown() const;
  const std::vector<rt::ObjectId>& rows() const { return rows_.ids(); }

 protected:
  void onDestroy() override;

 private:
  TemplateRows rows_;
  LifeGuard guard_;
};
