// A stand-in for the reel builder, the game's controller and the slot screen around the free-spin
// module: it plays the engine, keeps the series, ends each reel run the way the reel builder does
// (spinAnimationHasEnded, the end-of-spin callback, the large-win and level hand-off) and answers
// the pop-ups like the slot screen. Reels stop at once; animations and pop-ups run on the frames.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FakeReelView.hpp"
#include "TestEngines.hpp"
#include "freespins/FreeSpinPopupBase.hpp"
#include "freespins/FreeSpinPopupPresenter.hpp"
#include "freespins/FreeSpinsAnimationControllerComponent.hpp"
#include "freespins/FreeSpinsGameAnimations.hpp"
#include "freespins/FreeSpinsSeries.hpp"
#include "rt/Engine.hpp"
#include "slothub/HandleSlotData.hpp"
#include "slothub/SlotEventData.hpp"
#include "slothub/SlotUICallbacks.hpp"

namespace freespinstest {

// The index in the name lets a test see whether a slot holds its ordinary or its free-spin
// picture.
inline SymbolImages numberedPictures(const std::string& prefix, std::size_t count) {
  SymbolImages out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(rt::Sprite::tile(prefix + std::to_string(i), rt::Color::white()));
  return out;
}

// A test calls spin(), then runUntilIdle() or startFromPopup(), and reads the recorded vectors. A
// spin without an end animation adds one entry to spinEnds. An animated one adds two: the first
// when the reels stop, the second when the animation's callback fires.
class SlotDouble {
 public:
  struct SpinEnd {
    bool showLines, enableComponents, showAll;
    bool operator==(const SpinEnd&) const = default;
  };

  // Members are initialised in the order of their declaration, so casinoFunc and view must stay
  // declared ahead of series and animations, which are built from them.
  SlotDouble(rt::Engine& engine, std::string_view title, FreeSpinsGame game, std::uint64_t seed,
             std::vector<std::int32_t> rows)
      : engine_(engine), casinoFunc(makeEngine(title, seed)), game(game), view(engine.world(), std::move(rows)),
        series(*casinoFunc, game), animations(game, view, view.runner()) {
    rt::World& w = engine.world();
    // The world owns this object and the pop-up; the class keeps bare pointers, so the engine has
    // to outlive it.
    holder = &w.createObject("MainCamera").addComponent<HandleSlotData>();
    rt::GameObject& canvas = w.createObject("CanvasSlotUI");
    rt::GameObject& templates = w.createObject("Templates");
    popupObject = &freespins::scene::buildFreeSpinPopup(canvas, game);
    presenter.emplace(game, w, popupObject->id());
    // At least twelve pictures are made even when the engine names fewer symbols. The free list
    // gets the same length, so one index fits both.
    symbolImages = numberedPictures("sym", std::max<std::size_t>(12, casinoFunc->getSymbolNames().size()));
    symbolFreeImages = numberedPictures("free", symbolImages.size());
    animations.symbolImages = symbolImages;
    animations.symbolFreeImages = symbolFreeImages;
    animations.reelsTriggerAnimationTemplate =
        freespins::scene::buildReelsTriggerAnimationTemplate(templates, view.cellSize(), 3).id();
    // This state is static and would otherwise carry over from the previous test.
    SlotEventData::reset();

    // Raised at the end of a spin once no animation is pending; the presenter then reads the model
    // to decide on a pop-up.
    bag += SlotUICallbacks::Slot_OnSlotDataChange.connect([this] { presenter->OnSlotDataChange(*holder); });
    // The event hands over a callback, and calling it at once with the pictures plays the part of
    // the slot screen.
    bag += SlotUICallbacks::Slot_OnFreeSpinsTriggered.connect(
        [](const SlotUICallbacks::OnFreeSpinsTriggeredCallback& cb, const SymbolImages& images) { cb(images); });
    bag += SlotUICallbacks::Slot_OnExtraFreeSpinsTriggered.connect(
        [](const SlotUICallbacks::OnExtraFreeSpinsTriggeredCallback& cb) { cb(); });
    bag += SlotUICallbacks::Slot_OnLastFreeSpin.connect(
        [](const SlotUICallbacks::OnLastFreeSpinCallback& cb, HandleSlotData& h) { cb(h); });
    bag += SlotUICallbacks::Slot_OnStartFreeSpinsClick.connect([this] { ++startClicks; });
    engine.runFrames(1);
  }

  HandleSlotDataModel& model() { return *holder->slotDataModel; }
  FreeSpinPopupBase& popup() { return *popupObject->getComponent<FreeSpinPopupBase>(); }
  std::string popupText() { return popupObject->findInChildren("popUpText")->getComponent<rt::Text>()->text(); }
  // Both 0 and -1 mean that no series is running.
  bool seriesRunning() const { return series.lastFreeSpinsNumber > 0; }

  // One spin up to the end of its reel run (the end animation, if any, then runs on the frames).
  void spin(bool buyFreeSpins) {
    holder->resetSlotData();
    view.wrapper().displayAll = false;
    // Starting from the ordinary pictures each time drops the free-spin picture that the previous
    // spin may have put in.
    spinSymbolImages = symbolImages;
    if (buyFreeSpins) casinoFunc->forceScatterAll();
    // Read before the click, because the spin uses up a game: the last free spin starts with 1
    // left and ends with 0.
    const bool freeGame = casinoFunc->getNumberOfFreeGames() > 0;
    casinoFunc->spinButtonClick(buyFreeSpins);
    if (freeGame) freeWins.push_back(casinoFunc->getSpinWin());
    // Has to run before the series handler. On a trigger the handler moves the count from -1 to,
    // say, 10, and the new series would then be taken for a retrigger.
    checkForScattersAndTriggers();
    series.generateReelsFreeSpinsHandler(buyFreeSpins, spinSymbolImages, symbolFreeImages);
    spinView = casinoFunc->getSpinView();
    animations.onSpinReply(holder->slotDataModel.get());
    engine_.runFrames(1);
    onSpinAnimationEnd();
  }

  // Runs frames until no animation is pending; returns the reels in the order their animation
  // objects started playing.
  std::vector<std::int32_t> runUntilIdle(double maxSeconds = 12.0) {
    // Only repeats in a row are dropped, so 0, 0, 1, 1 becomes 0, 1, while two reels playing
    // together would alternate in the result.
    std::vector<std::int32_t> order;
    const double end = engine_.world().time() + maxSeconds;
    // The limit is in world time. Running into it is not reported; the reels seen so far are
    // returned.
    while (engine_.world().time() < end) {
      for (std::int32_t reel = 0; reel < view.numberOfReels(); ++reel)
        for (rt::GameObject* o : view.animationsOf(reel)) {
          auto* a = o->getComponent<FreeSpinsAnimationControllerComponent>();
          if (a && a->isPlayAnimation && (order.empty() || order.back() != reel)) order.push_back(reel);
        }
      // Both conditions are needed: the flag is cleared while an end animation is pending, and the
      // runner may still be busy after it is set again.
      if (SlotEventData::isAnimationComplete && !view.runner().running()) break;
      engine_.step();
    }
    return order;
  }

  // Waits for the open pop-up's start button and presses it; false when none opened.
  bool startFromPopup(double maxSeconds = 10.0) {
    if (!popup().isOpen()) return false;
    const auto* button = popup().button();
    // Seconds become frames at 60 a second, so the default of 10 allows 600. A timeout shows up
    // through the result of click().
    engine_.runUntil([&] { return button->isInteractable(); }, static_cast<std::int64_t>(maxSeconds * 60));
    return popup().button()->click();
  }

  rt::Engine& engine_;
  std::unique_ptr<SlotFunc::CasinoFunc> casinoFunc;
  FreeSpinsGame game;
  FakeReelView view;
  FreeSpinsSeries series;
  FreeSpinsGameAnimations animations;
  std::optional<FreeSpinPopupPresenter> presenter;
  HandleSlotData* holder = nullptr;
  rt::GameObject* popupObject = nullptr;
  SymbolImages symbolImages, symbolFreeImages, spinSymbolImages;
  FreeSpinsGameAnimations::SpinView spinView;

  std::vector<SpinEnd> spinEnds;
  std::vector<std::size_t> largeWinChecksAt;  // the spin end (index) each check ran after
  std::vector<std::int64_t> freeWins;
  int startClicks = 0;
  // Declared last and so destroyed first: the handlers that capture this are disconnected before
  // the members they use are gone.
  rt::ConnectionBag bag;

 private:
  void checkForScattersAndTriggers() {
    auto& m = model();
    if (freespins::isCinderline(game)) return;
    const auto& scatters = casinoFunc->getScatterStatistics();
    // The emptiness check guards the index; fewer than three scatters open no dialog.
    if (scatters.empty() || scatters[0][0] < 3) return;
    // A count of -1 with 10 games in the engine is a new series; a count of 5 makes the same
    // scatters an extra award.
    if (series.lastFreeSpinsNumber <= 0 && casinoFunc->getNumberOfFreeGames() > 0)
      m.showFreeSpinsDialog = true;
    else
      m.showExtraFreeSpinsDialog = true;
    // Only a new series picks a symbol; an extra award keeps the one already in play.
    if (m.showFreeSpinsDialog) series.onFreeSpinsDialog(m, symbolImages);
  }

  void onSpinAnimationEnd() {
    if (series.endsThroughCatchAnimation()) {
      spinAnimationHasEnded(series.checkFreeSpinsOnCatchAnimation(&view.wrapper()));
      return;
    }
    // The wild animation outside the free-spin path uses the fifth flag, so that the callback
    // below takes its animateCurrentSpin branch.
    if (freespins::isCinderline(game) && casinoFunc->getSpinData().pAnimateSymbolIsAnimating())
      spinAnimationHasEnded({true, false, false, false, true});
    else
      spinAnimationHasEnded({false, false, true, false, false});
  }

  // Runs once for the reel stop and again after an animation. The model is filled before any event
  // is raised, because the handlers read it.
  void spinAnimationHasEnded(const SpinAnimationEnd& e) {
    // The reset waits for the animation, which still needs the chosen symbol; the second call then
    // performs it.
    if (!e.animateCurrentFreeSpin) series.resetFreeSpinsDataOnEnd();
    auto& m = model();
    m.lastReelAnimationEnded = true;
    m.isLastFreeSpin = series.isLastFreeGame;
    m.totalFreeSpinsMoneyWon = casinoFunc->getTotalFreeSpinsWonMoeny();
    m.animateCurrentFreeSpin = e.animateCurrentFreeSpin;
    m.animateCurrentSpin = e.animateCurrentSpin;
    m.spinData = casinoFunc->getSpinData();
    SlotEventData::isAnimationComplete = !(e.animateCurrentFreeSpin || e.animateCurrentSpin);
    spinEnds.push_back({e.showLines, e.enableComponents, e.showAll});
    // The reel builder's own end handler: large win, then the level check opens the dialogs.
    if (!m.animateCurrentFreeSpin && !m.animateCurrentSpin) {
      // The entry was pushed just above, so size - 1 is this end. For an animated first spin that
      // is index 1.
      largeWinChecksAt.push_back(spinEnds.size() - 1);
      SlotUICallbacks::SetOnSlotDataChange();
    }
    // The slot screen hands the end back through the callback.
    onSpinAnimationEndCallback();
  }

  void onSpinAnimationEndCallback() {
    auto& m = model();
    if (m.animateCurrentFreeSpin) {
      // The end passed here has both animation flags off, which stops the two functions from
      // calling each other again. The lambda captures this, so the object must outlive the
      // animation.
      auto done = [this] {
        model().animateCurrentFreeSpin = false;
        spinAnimationHasEnded({false, true, false, false, false});
      };
      if (freespins::isExpandingSymbolGame(game))
        animations.freeSpinsAnimationSprite(spinView, done, casinoFunc->getJadeCodexGameSymbol());
      else if (freespins::isSunGaze(game))
        animations.freeSpinsAnimationSprite(spinView, done, casinoFunc->getNumberOfFreeGames());
      else
        done();
    } else if (m.animateCurrentSpin) {
      auto done = [this] {
        model().animateCurrentSpin = false;
        spinAnimationHasEnded({false, true, false, false, false});
      };
      if (freespins::isCinderline(game))
        animations.expandWildOnCatch(spinView, done, casinoFunc->getSpinData());
      else
        done();
    }
  }
};

}  // namespace freespinstest
