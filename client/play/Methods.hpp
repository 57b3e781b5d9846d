// Small shared helpers of the screens: switching a panel's input on and off.
#pragma once

namespace rt {
class CanvasGroup;
}

struct Methods {
  // Interactable and hit-blocking both set to isActive; a null group is ignored.
  static void setInteractable(rt::CanvasGroup* group, bool isActive);
  // Opacity 1 or 0, interactable and hit-blocking = x (y is not used).
  static void CanvasGroupChanger(rt::CanvasGroup* group, bool x, bool y);
};
