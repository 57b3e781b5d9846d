#pragma once
// Rewarded-video advertising: whether a video is ready, and playing one with a report of whether
// it was watched to the end. The report is delivered inside pump() (the frame loop), never from
// play() itself.
//
// An ad network confirms a watched video to the game server on its own; a provider that plays
// its videos itself takes that part through StartRewardedView: when a video starts it asks the
// game server to record the view and plays the length the server answers.
#include <functional>
#include <string>

#include "platform/DeferredCalls.hpp"
#include "platform/ProviderSettings.hpp"

namespace platform {

// A view the game server recorded when a video started: its id and the seconds the video must
// play before the reward is granted. An empty id: no view was recorded, so the video must not
// play (it would pay nothing).
struct RewardedView {
  std::string id;
  float seconds = 0.0f;
};
// Asks the server to record a view; `answer` runs once, later, on the main loop (also when the
// request failed, with an empty id).
using StartRewardedView = std::function<void(std::function<void(const RewardedView&)> answer)>;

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
