#include "shop/VideoScreen.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "flow/SceneKit.hpp"
#include "net/Api.hpp"
#include "net/records/Responses.hpp"
#include "rt/World.hpp"
#include "rt/ui/UI.hpp"

namespace {

// Counts the video down on its panel and reports once: at the end (watched), on SKIP or when
// the panel goes before that (not watched). A video waiting for its view counts nothing until
// begin() gives it the length.
class VideoScreenComponent : public rt::Component {
 public:
  VideoScreenComponent(float seconds, platform::RewardedVideo::WatchedCallback done, bool waitForView = false)
      : left_(seconds), total_(seconds), waiting_(waitForView), done_(std::move(done)) {}

  rt::ObjectId countdown, bar;

  void skip() { finish(false); }
  // The server's answer to the start of this video.
  void begin(const platform::RewardedView& view) {
    if (finished_ || !waiting_) return;
    waiting_ = false;
    refused_ = view.id.empty();  // reported at the next frame
    left_ = total_ = std::max(view.seconds, 0.0f);
  }

 protected:
  void update(float dt) override {
    if (finished_) return;
    if (refused_) {
      finish(false);
      return;
    }
    if (waiting_) {
      if (rt::GameObject* o = world().get(countdown))
        if (auto* t = o->getComponent<rt::Text>()) t->setText("Starting the video...");
      return;
    }
    left_ -= dt;
    if (rt::GameObject* o = world().get(countdown))
      if (auto* t = o->getComponent<rt::Text>())
        t->setText("Your reward in " + std::to_string(int(std::ceil(std::max(left_, 0.0f)))));
    if (rt::GameObject* o = world().get(bar))
      if (auto* image = o->getComponent<rt::Image>())
        image->setFillAmount(total_ > 0.0f ? 1.0f - std::max(left_, 0.0f) / total_ : 1.0f);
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
  bool waiting_;
  bool refused_ = false;
  bool finished_ = false;
  platform::RewardedVideo::WatchedCallback done_;
};

}  // namespace

platform::StartRewardedView VideoScreen::startViewOnServer() {
  return [](std::function<void(const platform::RewardedView&)> answer) {
    Api::startAdView(0, [answer = std::move(answer)](const AdViewStartResponse& reply) {
      platform::RewardedView view;
      if (reply.status == 200 && !reply.data.view_id.empty()) {
        view.id = reply.data.view_id;
        view.seconds = static_cast<float>(reply.data.seconds);
      }
      if (answer) answer(view);
    });
  };
}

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
  auto& c = root.addComponent<VideoScreenComponent>(seconds_, std::move(done), bool(startView_));
  c.countdown = countdown.id();
  c.bar = bar.id();
  VideoScreenComponent* video = &c;
  skipButton.getComponent<rt::Button>()->onClick.connect([video] { video->skip(); }).release();
  screen_ = root.id();
  if (startView_) {
    // The answer finds the panel by its id: a video skipped meanwhile is gone, and the answer
    // then does nothing.
    startView_([world = &world_, id = screen_](const platform::RewardedView& view) {
      if (rt::GameObject* o = world->get(id))
        if (auto* waiting = o->getComponent<VideoScreenComponent>()) waiting->begin(view);
    });
  }
}
