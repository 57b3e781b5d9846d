#include "platform/RewardedVideo.hpp"

namespace platform {

RewardedVideo::~RewardedVideo() = default;

void LocalRewardedVideo::play(WatchedCallback done) {
  if (!isReady()) {
    calls_.add([done = std::move(done)] {
      if (done) done(false);
    });
    return;
  }
  playing_ = true;
  ++plays_;
  // The outcome is read when the video ends, so a test may change it while it plays.
  calls_.add([this, done = std::move(done)] {
    playing_ = false;
    if (done) done(settings_.watched);
  });
}

}  // namespace platform
