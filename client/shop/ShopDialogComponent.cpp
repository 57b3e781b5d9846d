#include "shop/ShopDialogComponent.hpp"

#include "hubs/GlobalCallbacks.hpp"
#include "net/Api.hpp"
#include "net/records/Responses.hpp"
#include "rt/Log.hpp"
#include "rt/World.hpp"
#include "rt/ui/Button.hpp"
#include "shop/ShopDialogItemComponent.hpp"

void ShopDialogComponent::showDialog() {
  Api::getShopItems(guard_.wrap([this](const ShopAvailableResponse& r) { getShopItemsResponse(r); }));
  removeRows();
}

void ShopDialogComponent::removeRows() {
  for (rt::ObjectId id : rows_)
    if (rt::GameObject* row = world().get(id)) row->destroy();
  rows_.clear();
}

void ShopDialogComponent::getShopItemsResponse(const ShopAvailableResponse& response) {
  GlobalCallbacks::SetInteractableComponent({ComponentType::Type::All}, ComponentType::State::Disabled);
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Shop, CanvasType::State::Active);
  GlobalCallbacks::SetOnShowBackground();
  if (rt::GameObject* p = world().get(panel)) p->setActive(true);
  if (response.data.items.empty()) return;
  setShopItemsResponse(response.data.items);
}

void ShopDialogComponent::setShopItemsResponse(const std::vector<ShopAvailableResponseDataItems>& items) {
  removeRows();
  rt::World& w = world();
  rt::GameObject* original = w.get(itemTemplate);
  rt::GameObject* parent = w.get(contentInner);
  if (original == nullptr || parent == nullptr) {
    rt::logError("shop: the offer template or the list is missing from the scene");
    return;
  }
  for (std::size_t k = 0; k < items.size(); ++k) {
    rt::GameObject& row = w.instantiate(*original, parent);
    row.setLocalPosition({0.0f, -(kFirstRowOffset + kRowSpacing * float(k)), 0.0f});
    row.setActive(true);
    auto* item = row.getComponent<ShopDialogItemComponent>();
    if (item == nullptr) continue;
    item->mainDialog = gameObject().id();
    item->setData(items[k]);
    if (rt::GameObject* watch = w.get(item->collect))
      if (auto* button = watch->getComponent<rt::Button>()) {
        const rt::ObjectId rowId = row.id();
        button->onClick
            .connect([&w, rowId] {
              if (rt::GameObject* o = w.get(rowId))
                if (auto* c = o->getComponent<ShopDialogItemComponent>()) c->ShowRewardAd();
            })
            .release();
      }
    rows_.push_back(row.id());
  }
}

void ShopDialogComponent::onExitClick() {
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Shop, CanvasType::State::Disabled);
  GlobalCallbacks::SetOnHideBackground();
  if (rt::GameObject* p = world().get(panel)) p->setActive(false);
}

bool ShopDialogComponent::isShown() const {
  rt::GameObject* p = world().get(panel);
  return p != nullptr && p->activeInHierarchy();
}

void ShopDialogComponent::onDestroy() {
  guard_.revoke();
  GlobalCallbacks::SetInteractableComponent({ComponentType::Type::All}, ComponentType::State::Active);
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Shop, CanvasType::State::Disabled);
}
