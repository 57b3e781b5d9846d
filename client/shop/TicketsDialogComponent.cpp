/*
 * Loads the player's tickets and lays them out as a horizontal strip of rows. showDialog() only
 * sends the request; the panel appears when getAvailableTicketsResponse() runs, which builds the
 * rows and has SnapTo() scroll to the first. Opening announces the dialog as active and dims the
 * background, and onExitClick() undoes both before hiding the panel.
 */
#include "shop/TicketsDialogComponent.hpp"

#include "hubs/GlobalCallbacks.hpp"
#include "net/Api.hpp"
#include "net/records/Responses.hpp"
#include "rt/World.hpp"
#include "flow/SceneKit.hpp"
#include "rt/ui/RectTransform.hpp"
#include "shop/TicketsDialogItemCollectComponent.hpp"
#include "shop/TicketsDialogItemComponent.hpp"

void TicketsDialogComponent::showDialog() {
  Api::getAvailableTickets(
      guard_.wrap([this](const TicketsAvailableResponse& r) { getAvailableTicketsResponse(r); }));
  rows_.clear(world());
}

void TicketsDialogComponent::getAvailableTicketsResponse(const TicketsAvailableResponse& response) {
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Tickets, CanvasType::State::Active);
  GlobalCallbacks::SetOnShowBackground();
  if (rt::GameObject* p = world().get(panel)) p->setActive(true);
  const auto& tickets = response.data.tickets;
  if (tickets.empty()) {
    // The opening steps above have already run, so they are undone before the shop opens and
    // announces itself.
    onExitClick();
    GlobalCallbacks::SetOnShowShopDialog();
    return;
  }
  rt::World& w = world();
  for (std::size_t k = 0; k < tickets.size(); ++k) {
    // Rows are spaced along x: the first sits at 150, the second at 430, the third at 710.
    rt::GameObject* row =
        rows_.add(w, itemTemplate, contentInner, {kFirstRowOffset + kRowSpacing * float(k), 0.0f, 0.0f}, "tickets");
    if (row == nullptr) return;
    auto* item = row->getComponent<TicketsDialogItemComponent>();
    if (item == nullptr) continue;
    // Must be set before setData(), which hands this id on to the row's use button.
    item->mainDialog = gameObject().id();
    item->setData(tickets[k]);
    const rt::ObjectId use = item->ticketsDialogItemCollectComponent;
    scenekit::callOnClick(w, use, use, &TicketsDialogItemCollectComponent::onCollectClick);
  }
  if (!rows_.ids().empty()) SnapTo(rows_.ids().front());
}

// Measures content and row in the view's space, then shifts the content by the gap between the two
// left edges. With a view 800 wide, a row 260 wide centred at -100 and content at -200, the row's
// edge is at -230 and must reach -400, so the content moves by -170 to -370.
void TicketsDialogComponent::SnapTo(rt::ObjectId target) {
  rt::World& w = world();
  rt::GameObject* view = w.get(scrollRect);
  rt::GameObject* content = w.get(contentPanel);
  rt::GameObject* row = w.get(target);
  if (view == nullptr || content == nullptr || row == nullptr) return;
  const rt::Vec3 kept = content->localPosition();
  const rt::Vec3 contentInView = view->inverseTransformPoint(content->position());
  const rt::Vec3 targetInView = view->inverseTransformPoint(row->position());
  // The start of the view is its left edge; the row's left edge goes there.
  float viewLeft = 0.0f, rowHalf = 0.0f;
  if (auto* rect = view->getComponent<rt::RectTransform>()) viewLeft = -rect->size().x * 0.5f;
  if (auto* rect = row->getComponent<rt::RectTransform>()) rowHalf = rect->size().x * 0.5f;
  const float x = contentInView.x - (targetInView.x - rowHalf - viewLeft);
  content->setLocalPosition({x, kept.y, kept.z});
}

// Switches off the panel alone; announcing the close and lifting the dimming belong to
// onExitClick().
void TicketsDialogComponent::hide() {
  if (rt::GameObject* p = world().get(panel)) p->setActive(false);
}

void TicketsDialogComponent::onExitClick() {
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Tickets, CanvasType::State::Disabled);
  GlobalCallbacks::SetOnHideBackground();
  hide();
}

bool TicketsDialogComponent::isShown() const {
  rt::GameObject* p = world().get(panel);
  return p != nullptr && p->activeSelf();
}

void TicketsDialogComponent::onDestroy() {
  guard_.revoke();
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_Tickets, CanvasType::State::Disabled);
}
