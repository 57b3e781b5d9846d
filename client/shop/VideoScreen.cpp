#include "shop/VideoScreen.hpp"

#include <cmath>
#include <string>

#include "flow/SceneKit.hpp"
#include "rt/World.hpp"
#include "rt/ui/UI.hpp"

namespace {

// Counts the video down on its panel and reports once: at the end (watched), on SKIP or when
// the panel goes before that (not watched).
class VideoScreenComponent : public rt::Component {
 public:
  VideoScreenComponent(float seconds, platform::RewardedVideo::WatchedCallback done)
      : left_(seconds), total_(seconds), done_(std::move(done)) {}

  rt::ObjectId countdown, bar;

  void skip() { finish(false); }

 protected:
  void update(float dt) override {
    if (finished_) return;
    left_ -= dt;
    if (rt::GameObject* o = world().get(countdown))
      if (auto* t = o->getComponent<rt::Text>())
        t->setText("Your reward in " + std::to_string(int(std::ceil(std::max(left_, 0.0f)))));
    if (rt::GameObject* o = world().get(bar))
      if (auto* image = o->getComponent<rt::Image>()) image->setFillAmount(1.0f - std::max(left_, 0.0f) / total_);
    if (left_ <= 0.0f) finish(true);
  }
  void onDestroy() override { finish(false); }

 private:
  void finish(bool watched) {
    if (finished_) return;
    finished_ = true;
    auto done = std::move(done_);
    if (!isDestroyed()) gameObject().destroy();
    if (done) done(watched);
  }

  float left_;
  float total_;
  bool finished_ = false;
  platform::RewardedVideo::WatchedCallback done_;
};

}  // namespace

bool VideoScreen::isReady() const { return world_.get(screen_) == nullptr; }

void VideoScreen::play(WatchedCallback done) {
  using namespace scenekit;
  if (!isReady()) {
    // Reported from the frame loop as a finished video would be.
    rt::GameObject& later = world_.createObject("RewardedVideoRefused");
    later.addComponent<VideoScreenComponent>(0.0f, [done](bool) {
      if (done) done(false);
    });
    return;
  }
  rt::GameObject& root = world_.createObject("RewardedVideoScreen");
  root.addComponent<rt::Canvas>("UI", 1000);  // over every screen and dialog
  image(world_, "RewardedVideoBackground", &root, {0, 0}, {1280, 720},
        rt::Sprite::rect("RewardedVideoBackground", rt::Color::rgba8(8, 8, 14, 245)));
  label(world_, "RewardedVideoTitle", &root, {0, 120}, {900, 60}, "Rewarded video", 40.0f, kGold, true);
  rt::GameObject& countdown = label(world_, "RewardedVideoCountdown", &root, {0, 20}, {900, 50}, "", 30.0f);
  image(world_, "RewardedVideoTrack", &root, {0, -60}, {600, 16}, rt::Sprite::rect("VideoTrack", kPanel), false);
  rt::GameObject& bar = image(world_, "RewardedVideoBar", &root, {0, -60}, {600, 16},
                              rt::Sprite::rect("VideoBar", kGold), false);
  bar.getComponent<rt::Image>()->setFillMethod(rt::FillMethod::Horizontal);
  bar.getComponent<rt::Image>()->setFillAmount(0.0f);
  rt::GameObject& skipButton = button(world_, "RewardedVideoSkip", &root, {520, 300}, {180, 56}, "SKIP",
                                      rt::Color::rgba8(90, 90, 110), 24.0f);
  auto& c = root.addComponent<VideoScreenComponent>(seconds_, std::move(done));
  c.countdown = countdown.id();
  c.bar = bar.id();
  VideoScreenComponent* video = &c;
  skipButton.getComponent<rt::Button>()->onClick.connect([video] { video->skip(); }).release();
  screen_ = root.id();
}
