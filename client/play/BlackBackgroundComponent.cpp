#include "play/BlackBackgroundComponent.hpp"

#include "play/LevelUpDialogMainComponent.hpp"
#include "slothub/SlotUICallbacks.hpp"

void BlackBackgroundComponent::onPointerClick(const rt::PointerEvent&) {
  if (rt::GameObject* win = winDialog.object(); win != nullptr && win->activeInHierarchy())
    SlotUICallbacks::SetOnShowWinAnimationClicked(0);
  if (rt::GameObject* level = levelDialog.object()) {
    auto* dialog = level->getComponent<LevelUpDialogMainComponent>();
    if (dialog != nullptr && dialog->isShown()) dialog->hide();
  }
}
