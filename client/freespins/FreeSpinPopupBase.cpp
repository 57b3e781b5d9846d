/*
 * Opens and closes the dialog box by scale tweens and reports the start click. openBox and
 * OnStartFreeSpinsClick both advance opening_, and their tween completions compare it, so
 * whichever came last decides the state of the box. Derived classes hook in through onScaledIn and
 * onClosed.
 */
#include "freespins/FreeSpinPopupBase.hpp"

#include "rt/World.hpp"
#include "rt/ui/Button.hpp"
#include "rt/ui/Text.hpp"
#include "slothub/SlotUICallbacks.hpp"

void FreeSpinPopupBase::awake() {
  if (!world().get(startButton)) {
    rt::GameObject* found = gameObject().findInChildren("freeSpinsPopUpStart");
    if (found) startButton = found->id();
  }
  if (rt::Button* b = button()) bag_ += b->onClick.connect([this] { OnStartFreeSpinsClick(); });
}

rt::Button* FreeSpinPopupBase::button() const {
  rt::GameObject* o = world().get(startButton);
  return o ? o->getComponent<rt::Button>() : nullptr;
}

void FreeSpinPopupBase::setStartInteractable(bool on) const {
  if (rt::Button* b = button()) b->setInteractable(on);
}

void FreeSpinPopupBase::openBox(const std::string& text) {
  open_ = true;
  const std::uint64_t current = ++opening_;
  if (rt::GameObject* t = world().get(popUpText))
    if (auto* label = t->getComponent<rt::Text>()) label->setText(text);
  if (rt::GameObject* bg = world().get(dialogFreeSpinBackground)) bg->setActive(true);
  rt::GameObject* box = world().get(popUpBox);
  if (!box) {
    // Without a box there is no tween to wait for, so the scaled-in step runs before openBox
    // returns.
    onScaledIn();
    return;
  }
  box->setActive(true);
  world().tweens().cancel(*box);
  world().tweens().scale(*box, {1.0f, 1.0f, 1.0f}, 1.0).setOnComplete([this, current] {
    if (current == opening_) onScaledIn();
  });
}

void FreeSpinPopupBase::OnStartFreeSpinsClick() {
  if (!open_) return;
  open_ = false;
  // Closing advances the counter too, so a scale-in or symbol fade still pending can no longer
  // re-enable the button.
  const std::uint64_t current = ++opening_;
  auto close = [this, current] {
    if (current != opening_) return;
    if (rt::GameObject* bg = world().get(dialogFreeSpinBackground)) bg->setActive(false);
    onClosed();
  };
  if (rt::GameObject* box = world().get(popUpBox)) {
    world().tweens().cancel(*box);
    world().tweens().scale(*box, {0.0f, 0.0f, 1.0f}, 0.1).setOnComplete(close);
  } else {
    close();
  }
  // Raised as soon as the closing starts; with a box, onClosed runs only when the 0.1 s tween
  // completes.
  SlotUICallbacks::SetOnStartFreeSpinsClick();
}
