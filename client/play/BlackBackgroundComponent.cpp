/*
 * Passes a pointer click on to the open dialogs: a visible win dialog is signalled through
 * SlotUICallbacks, while a shown level dialog is hidden directly. One click can do both.
 */
#include "play/BlackBackgroundComponent.hpp"

#include "play/LevelUpDialogComponent.hpp"
#include "play/LevelUpDialogMainComponent.hpp"
#include "rt/World.hpp"
#include "slothub/SlotUICallbacks.hpp"

void BlackBackgroundComponent::onPointerClick(const rt::PointerEvent&) {
  if (rt::GameObject* win = winDialog.object(); win != nullptr && win->activeInHierarchy())
    SlotUICallbacks::SetOnShowWinAnimationClicked(0);
  rt::GameObject* level = levelDialog.object();
  // The search includes inactive objects, so isShown() decides below.
  if (level == nullptr) level = world().findIncludingInactive("LevelUpDialog");
  if (level == nullptr) return;
  if (auto* d = level->getComponent<LevelUpDialogMainComponent>(); d != nullptr && d->isShown()) d->hide();
  if (auto* d = level->getComponent<LevelUpDialogComponent>(); d != nullptr && d->isShown()) d->hide();
}
