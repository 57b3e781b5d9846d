// The end-of-spin animations of the free-spin games, as their controllers run them:
//   freeSpinsAnimationSprite(spinView, callback, value)
//       JadeCodex, MageLedger (value = the chosen symbol): the expanding-symbol reveal, reel by
//       reel, left to right, one reelsTriggerAnimationTemplate instance per reel showing the symbol;
//       SunGaze, SunGazeTwo (value = free games left): the wild overlay of the middle reel, built
//       when missing, removed when no free game is left.
//   expandWildOnCatch(spinView, callback, spinData)
//       the four Cinderline games: expanding wilds from spinData.animateSymbolsView, raising
//       GlobalCallbacks::Slot_HideSpecificReelSymbol for what they cover, all animating together.
// The callback (the reel builder's OnJDCFreeSpinsSpecialSymbolAnimationEnd / OnCloverSymbolAnimationEnd)
// is always called exactly once, also when there is nothing to animate or the scene lacks a
// holder or template (logged).
//
// Covered symbols are hidden through the view while a wild stands on them; onSpinReply, called
// with the server reply of the next spin, removes the previous spin's animations and shows them
// again.
//
// Objects: the runner on "freeSpinsAnimation", the view and the template must outlive this object;
// the reel builder or the controller owns it.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "SlotFunc/SpinData.hpp"
#include "freespins/FreeSpinsGame.hpp"
#include "rt/ObjectId.hpp"
#include "slothub/HandleSlotDataModel.hpp"

class FreeSpinsReelView;
class FreeSpinsAnimationControllerWrapperComponent;
namespace rt {
class GameObject;
}

class FreeSpinsGameAnimations {
 public:
  using Action = std::function<void()>;
  using SpinView = std::vector<std::vector<std::int64_t>>;

  // Entries of symbolImages used as the overlay pictures.
  static constexpr std::size_t kSunGazeWildImage = 11;
  static constexpr std::size_t kCinderlineWildImage = 8;
  // The reel of the SunGaze overlay.
  static constexpr std::int32_t kSunGazeWildReel = 2;
  // The sorting of every overlay.
  static constexpr const char* kSortingLayer = "Slot";
  static constexpr int kSortingOrder = 10;
  // The animator state of an expanding wild instance (scene data of this client).
  static constexpr const char* kExpandingWildState = "CinderlineExpandingWild";
  static constexpr float kExpandingWildSeconds = 0.5f;

  FreeSpinsGameAnimations(FreeSpinsGame game, FreeSpinsReelView& view, FreeSpinsAnimationControllerWrapperComponent& runner)
      : game_(game), view_(&view), runner_(&runner) {}

  // Scene data of the controller.
  SymbolImages symbolImages;
  SymbolImages symbolFreeImages;
  rt::ObjectId reelsTriggerAnimationTemplate;

  void freeSpinsAnimationSprite(const SpinView& spinView, Action callback, std::int64_t value);
  void expandWildOnCatch(const SpinView& spinView, Action callback, const SlotFunc::models::SpinData& spinData);

  // The reply of the next spin: the games that leave their animations standing after a spin
  // (JadeCodex, FlintSpray, MageLedger, DuneDawn, TwinEdge20, TwinEdgeAntler20) drop them at once;
  // the Cinderline games at the end of the frame, and only when the model has no wild animation
  // pending (null: none). The SunGaze overlay stays for the series.
  void onSpinReply(const HandleSlotDataModel* model);
  // Removes every animation object below the reel holders and shows the symbols they covered.
  void destroyAnimations();

  // Shows the free-spin picture of `symbol` on every visible cell of the view that holds it
  // (a series restored after a restart, whose window was built with the ordinary pictures).
  void showFreeSymbolImages(const SpinView& spinView, std::int64_t symbol);

  const std::vector<std::pair<std::int32_t, std::int32_t>>& hiddenCells() const { return hidden_; }

 private:
  void expandingSymbolReveal(const SpinView& spinView, Action callback, std::int64_t symbol);
  void sunGazeWildReel(Action callback, std::int64_t freeGamesLeft);
  rt::GameObject* makeOverlay(rt::GameObject& holder, const rt::Sprite& picture, float y, const char* name);

  FreeSpinsGame game_;
  FreeSpinsReelView* view_;
  FreeSpinsAnimationControllerWrapperComponent* runner_;
  std::vector<std::pair<std::int32_t, std::int32_t>> hidden_;  // (reel, row) hidden by wilds
};
