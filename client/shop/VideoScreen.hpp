// VideoScreen: a rewarded-video provider that plays its "video" on the client's own screen: a
// full-screen panel over everything with a countdown of `seconds` and a SKIP control. It is
// watched only when the countdown ran to its end; SKIP, or the panel going with its scene,
// reports not watched. The report comes from the frame loop, never from play() itself. It
// stands behind platform::RewardedVideo, so an advertising SDK can take its place.
#pragma once

#include "platform/RewardedVideo.hpp"
#include "rt/ObjectId.hpp"

namespace rt {
class World;
}

class VideoScreen final : public platform::RewardedVideo {
 public:
  static constexpr float kDefaultSeconds = 5.0f;

  explicit VideoScreen(rt::World& world, float seconds = kDefaultSeconds) : world_(world), seconds_(seconds) {}

  bool isReady() const override;
  void play(WatchedCallback done) override;
  void pump() override {}

  // The panel while a video plays (tests press its SKIP).
  rt::ObjectId screen() const { return screen_; }

 private:
  rt::World& world_;
  float seconds_;
  rt::ObjectId screen_;
};
