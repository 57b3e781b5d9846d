/*
 * Cycles the candidate pictures and unlocks the start button when one remains. PopUp stores the
 * arguments and opens the box through the base class, whose scale-in completion leads to
 * onCompleteScale; a timer then starts fadeOut and fadeIn, which call each other through tween
 * completions. These steps carry the opening number they began under and stop once that number has
 * moved on.
 */
#include "freespins/FreeSpinPopup.hpp"

#include "rt/World.hpp"
#include "rt/ui/Image.hpp"

rt::GameObject* FreeSpinPopup::imageObject() const { return world().get(image); }

void FreeSpinPopup::PopUp(const std::string& text, bool show_symbols, bool triggered_,
                          const SymbolImages& symbolImagesLoad, bool inScatterExtraSpins) {
  // A timer or fade left from the previous opening would act on the new list, so both stop before
  // the state is replaced.
  wait_.kill();
  if (rt::GameObject* picture = imageObject()) world().tweens().cancel(*picture);
  triggered = triggered_;
  showSymbols = show_symbols;
  symbolImages = symbolImagesLoad;
  isInScatterAlready = inScatterExtraSpins;
  if (rt::GameObject* picture = imageObject()) picture->setActive(!inScatterExtraSpins);
  // The box grows in with the first candidate already on it, not the picture of a previous choice.
  if (!inScatterExtraSpins && showSymbols) showFirst();
  setStartInteractable(inScatterExtraSpins);
  openBox(text);
}

void FreeSpinPopup::onCompleteScale() {
  if (showSymbols && !symbolImages.empty() && imageObject()) {
    triggered = true;
    showFirst();
    const std::uint64_t current = opening();
    wait_ = after(1.3, [this, current] { fadeOut(current); });
  } else if (!isInScatterAlready) {
    // Nothing to choose from: the player must still be able to start the series.
    finishChoice();
  }
}

void FreeSpinPopup::showFirst() {
  rt::GameObject* picture = imageObject();
  if (!picture || symbolImages.empty()) return;
  if (auto* img = picture->getComponent<rt::Image>()) {
    img->setSprite(symbolImages.front());
    img->setAlpha(1.0f);
  }
}

// With pictures A, B, C: A fades out and is erased, B fades in; two remain, so B fades out and is
// erased, C fades in, and size 1 ends the choice.
void FreeSpinPopup::fadeOut(std::uint64_t current) {
  rt::GameObject* picture = imageObject();
  if (current != opening() || !picture) return;
  world().tweens().alpha(*picture, 0.0f, 0.5).setOnComplete([this, current] {
    if (current != opening()) return;
    if (symbolImages.size() >= 2) {
      symbolImages.erase(symbolImages.begin());
      showFirst();
      // showFirst made the new picture opaque; it has to start at 0 for the fade-in to be seen.
      if (auto* img = imageObject()->getComponent<rt::Image>()) img->setAlpha(0.0f);
    }
    // With a single picture the same one fades back in, which ends the choice.
    fadeIn(current);
  });
}

void FreeSpinPopup::fadeIn(std::uint64_t current) {
  rt::GameObject* picture = imageObject();
  if (current != opening() || !picture) return;
  world().tweens().alpha(*picture, 1.0f, 0.5).setOnComplete([this, current] {
    if (current != opening()) return;
    if (symbolImages.size() == 1)
      finishChoice();
    else
      fadeOut(current);
  });
}

void FreeSpinPopup::finishChoice() {
  showSymbols = false;
  setStartInteractable(true);
}

void FreeSpinPopup::onClosed() {
  wait_.kill();
  if (rt::GameObject* picture = imageObject()) picture->setActive(false);
}
