/*
 * Runs the big-win dialog from opening to closing. animateMoney takes the class from typeTimes and
 * the amount from spinWin, so both must be set before it is called. A click and the exit event
 * both end in onAnimationExit, which reports the amount, resets the dialog and runs the stored
 * callback.
 */
#include "play/WinAnimationDialog.hpp"

#include "format/NumberFormat.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "orvanta/BuildSettings.hpp"
#include "platform/SocialNetwork.hpp"
#include "play/PlayServices.hpp"
#include "rt/Log.hpp"
#include "sound/Sounds.hpp"

// The bounds must match those in winType, or text and animation would show different classes: 50
// gives "MEGA WIN" and 2, 100 gives "SUPER WIN" and 3.
std::string WinAnimationDialog::winClassName(std::int32_t t) {
  if (t < 50) return "BIG WIN";
  if (t < 100) return "MEGA WIN";
  return "SUPER WIN";
}

int WinAnimationDialog::winType(std::int32_t t) {
  if (t >= 100) return 3;
  if (t < 50) return 1;
  return 2;
}

void WinAnimationDialog::start() {
  bag_ += GlobalCallbacks::Slot_OnWinDialogExit.set([this] { onAnimationExit(); });
  // A dialog opened before its start has run must stay visible, hence the test of open_.
  if (hideWhenStarted && !open_) gameObject().setActive(false);
}

void WinAnimationDialog::animateMoney(const SlotUICallbacks::OnShowWinAnimationEndCallback& callbackLocal) {
  open_ = true;
  startAnimation(typeTimes);
  sounds::play(sounds::winClassClip(typeTimes));
  callback = callbackLocal;
  startCountUp(0, spinWin);
}

void WinAnimationDialog::startAnimation(std::int32_t type) {
  if (auto* t = winClassText.get()) t->setText(winClassName(type));
  if (auto* a = animator.get()) {
    a->setEnabled(true);
    a->setInteger("WinType", winType(type));
  }
}

bool WinAnimationDialog::isOpen() const {
  auto* a = animator.get();
  return a != nullptr ? a->enabled() : open_;
}

void WinAnimationDialog::onAnimationExit() {
  // A second close, such as a click after auto-play has closed the dialog, ends here, so the
  // callback does not run twice.
  if (!isOpen()) return;
  open_ = false;
  if (auto* a = animator.get()) a->setEnabled(false);
  // Report the win before spinWin is zeroed below.
  SlotUICallbacks::SetOnShowWinAnimationClicked(spinWin);
  stopCountUp();
  spinWin = 0;
  dialogBackground.setActive(false);
  // The callback may open the next dialog; take it before hiding so a re-entrant open keeps its own.
  auto done = std::move(callback);
  callback = nullptr;
  gameObject().setActive(false);
  if (done) done();
}

void WinAnimationDialog::FacebookShare() {
  if (PlayServices::social == nullptr) {
    rt::logWarning("WinAnimationDialog: no social network to share with");
    return;
  }
  // The amount comes from spinWin, so sharing has to happen before the dialog closes.
  PlayServices::social->shareLink({orvanta::build::kWebUrl, winClassName(typeTimes) + " on Orvanta Casino Slots",
                                   "I just won " + NumberFormat::zeroGrouped(spinWin), sharePictureUrl()},
                                  [](const platform::SocialDialogResult&) {});
}

std::string WinAnimationDialog::sharePictureUrl() {
  std::string web(orvanta::build::kWebUrl);
  while (!web.empty() && web.back() == '/') web.pop_back();
  return web + "/imgs/background.jpg";
}
