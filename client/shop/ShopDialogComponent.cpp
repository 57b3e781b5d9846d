/*
 * Runs the shop dialog: showDialog() requests the offers, and the panel opens only when the
 * response arrives, followed by one row per offer. Rows are cleared on each request and again
 * before filling, so repeated openings do not pile them up.
 */
#include "shop/ShopDialogComponent.hpp"

#include "hubs/GlobalCallbacks.hpp"
#include "net/Api.hpp"
#include "net/records/Responses.hpp"
#include "rt/World.hpp"
#include "flow/SceneKit.hpp"
#include "shop/ShopDialogItemComponent.hpp"

void ShopDialogComponent::showDialog() {
  // The callback captures this, so it goes through guard_, which onDestroy() revokes before the
  // component is gone.
  Api::getShopItems(guard_.wrap([this](const ShopAvailableResponse& r) { getShopItemsResponse(r); }));
  rows_.clear(world());
}

void ShopDialogComponent::getShopItemsResponse(const ShopAvailableResponse& response) {
  GlobalCallbacks::SetInteractableComponent({ComponentType::Type::All}, ComponentType::State::Disabled);
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Shop, CanvasType::State::Active);
  GlobalCallbacks::SetOnShowBackground();
  if (rt::GameObject* p = world().get(panel)) p->setActive(true);
  // With no offers the panel is already open at this point and simply stays without rows.
  if (response.data.items.empty()) return;
  setShopItemsResponse(response.data.items);
}

void ShopDialogComponent::setShopItemsResponse(const std::vector<ShopAvailableResponseDataItems>& items) {
  rt::World& w = world();
  rows_.clear(w);
  for (std::size_t k = 0; k < items.size(); ++k) {
    rt::GameObject* row =
        rows_.add(w, itemTemplate, contentInner, {0.0f, -(kFirstRowOffset + kRowSpacing * float(k)), 0.0f}, "shop");
    // A row that cannot be made ends the filling, while a row lacking its item component is only
    // skipped.
    if (row == nullptr) return;
    auto* item = row->getComponent<ShopDialogItemComponent>();
    if (item == nullptr) continue;
    item->mainDialog = gameObject().id();
    item->setData(items[k]);
    scenekit::callOnClick(w, item->collect, row->id(), &ShopDialogItemComponent::ShowRewardAd);
  }
}

void ShopDialogComponent::onExitClick() {
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Shop, CanvasType::State::Disabled);
  GlobalCallbacks::SetOnHideBackground();
  if (rt::GameObject* p = world().get(panel)) p->setActive(false);
}

// Also false when a parent of the panel is inactive, or when the id no longer finds an object.
bool ShopDialogComponent::isShown() const {
  rt::GameObject* p = world().get(panel);
  return p != nullptr && p->activeInHierarchy();
}

void ShopDialogComponent::onDestroy() {
  guard_.revoke();
  // Opening disabled all components, so they are enabled again here in case the dialog is
  // destroyed while open.
  GlobalCallbacks::SetInteractableComponent({ComponentType::Type::All}, ComponentType::State::Active);
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Shop, CanvasType::State::Disabled);
}
