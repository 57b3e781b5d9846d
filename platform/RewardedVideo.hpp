#pragma once
// Rewarded-video advertising: whether a video is ready, and playing one with a report of whether
// it was watched to the end. The report is delivered inside pump() (the frame loop), never from
// play() itself.
#include <functional>

#include "platform/DeferredCalls.hpp"
#include "platform/ProviderSettings.hpp"

namespace platform {

class RewardedVideo {
 public:
  using WatchedCallback = std::function<void(bool watched)>;
  virtual ~RewardedVideo();
  virtual bool isReady() const = 0;
  // Plays a video; `done(false)` when none is ready or one is already playing.
  virtual void play(WatchedCallback done) = 0;
  virtual void pump() = 0;
};

// Local provider: the readiness and the outcome of each play come from its settings and may be
// changed by tests at any time. A play ends at the next pump().
class LocalRewardedVideo final : public RewardedVideo {
 public:
  explicit LocalRewardedVideo(RewardedVideoSettings settings = {}) : settings_(settings) {}
  bool isReady() const override { return settings_.ready && !playing_; }
  void play(WatchedCallback done) override;
  void pump() override { calls_.run(); }

  void setReady(bool ready) { settings_.ready = ready; }
  void setWatched(bool watched) { settings_.watched = watched; }
  int plays() const { return plays_; }
  bool playing() const { return playing_; }

 private:
  RewardedVideoSettings settings_;
  DeferredCalls calls_;
  bool playing_ = false;
  int plays_ = 0;
};

}  // namespace platform
