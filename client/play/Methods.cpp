#include "play/Methods.hpp"

#include "rt/ui/CanvasGroup.hpp"

void Methods::setInteractable(rt::CanvasGroup* group, bool isActive) {
  if (group == nullptr) return;
  group->setInteractable(isActive);
  group->setBlocksRaycasts(isActive);
}

void Methods::CanvasGroupChanger(rt::CanvasGroup* group, bool x, bool /*y*/) {
  if (group == nullptr) return;
  group->setGroupAlpha(x ? 1.0f : 0.0f);
  group->setInteractable(x);
  group->setBlocksRaycasts(x);
}
