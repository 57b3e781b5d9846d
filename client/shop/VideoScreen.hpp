// VideoScreen: a rewarded-video provider that plays its "video" on the client's own screen: a
// full-screen panel over everything with a countdown and a SKIP control. It is watched only when
// the countdown ran to its end; SKIP, or the panel going with its scene, reports not watched.
// The report comes from the frame loop, never from play() itself. It stands behind
// platform::RewardedVideo, so an advertising SDK can take its place.
//
// With a start-view call (the app wires one to "ads/startview") a video first asks the game
// server to record its view ("Starting the video..." meanwhile; SKIP works) and counts down the
// length the server answered; without a view (the request failed) it reports not watched at
// once. Without a start-view call it counts down `seconds` of its own (tests, no server).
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
  VideoScreen(rt::World& world, platform::StartRewardedView startView)
      : world_(world), seconds_(kDefaultSeconds), startView_(std::move(startView)) {}

  // The start-view call of the app: "ads/startview" through Api (for any offer), the view id and
  // length of a "200" answer; a failed or refused start gives no view.
  static platform::StartRewardedView startViewOnServer();

  bool isReady() const override;
  void play(WatchedCallback done) override;
  void pump() override {}

  // The panel while a video plays (tests press its SKIP).
  rt::ObjectId screen() const { return screen_; }

 private:
  rt::World& world_;
  float seconds_;
  platform::StartRewardedView startView_;
  rt::ObjectId screen_;
};
