// The free-spin box must leave every reel frame, the top bar, the bottom bar and the auto-play
// choices uncovered, and stay on screen, whichever reel holder the slot shows.
#include <string>
#include <vector>

#include "PlayFixture.hpp"
#include "rt/ui/RectTransform.hpp"
#include "slot/SlotCatalog.hpp"
#include "slot/scenes/SlotScenes.hpp"

namespace playtest {
namespace {

std::string describe(const rt::Rect& r) {
  return "[" + std::to_string(r.left()) + ", " + std::to_string(r.bottom()) + " .. " + std::to_string(r.right()) +
         ", " + std::to_string(r.top()) + "]";
}

class FreeSpinsBoxLayoutTest : public PlayFixture {
 protected:
  rt::Rect rectOf(rt::GameObject& o) {
    auto* rt = o.getComponent<rt::RectTransform>();
    EXPECT_NE(rt, nullptr) << o.name();
    return rt != nullptr ? rt->worldRect() : rt::Rect{};
  }
  rt::Rect rectOf(const char* name) { return rectOf(object(name)); }
};

TEST_F(FreeSpinsBoxLayoutTest, BoxCoversNoReelFrameNorTheBarsAndStaysOnScreen) {
  loadScreens();
  registerSlotScenes(engine.scenes());
  engine.scenes().loadSceneNow(std::string(kSlotSceneName), rt::LoadSceneMode::Additive);

  const rt::Rect box = rectOf("FreeSpinsWrapper");
  const rt::Rect screen = rt::Rect::fromCenter({0, 0}, {1280, 720});
  EXPECT_GE(box.left(), screen.left());
  EXPECT_LE(box.right(), screen.right());
  EXPECT_GE(box.bottom(), screen.bottom());
  EXPECT_LE(box.top(), screen.top());
  // Room for the two values: a count and an amount such as "1,234,567.C".
  EXPECT_GE(box.w, 180.0f);

  for (ReelHolder h : {ReelHolder::Reels3x5, ReelHolder::Reels3x3, ReelHolder::Reels5x5Pyramid}) {
    rt::GameObject* holder = engine.world().findIncludingInactive(reelHolderName(h));
    ASSERT_NE(holder, nullptr) << reelHolderName(h);
    rt::GameObject* frame = holder->findChild("ReelsFrame");
    ASSERT_NE(frame, nullptr) << reelHolderName(h);
    const rt::Rect reels = rectOf(*frame);
    EXPECT_FALSE(reels.empty());
    EXPECT_FALSE(box.overlaps(reels)) << reelHolderName(h) << " frame " << describe(reels) << " box "
                                      << describe(box);
  }
  for (const char* other : {"TopBar", "BottomBar", "AutoSpinWrapper", "SpinButton"}) {
    EXPECT_FALSE(box.overlaps(rectOf(other))) << other << " " << describe(rectOf(other)) << " box " << describe(box);
  }
  // Every line of the box stays inside it.
  for (const char* child : {"FreeSpinsNumberTitle", "FreeSpinsNumber", "FreeSpinsTotalWinTitle", "FreeSpinsTotalWin",
                            "FreeSpinsBet"}) {
    const rt::Rect r = rectOf(child);
    EXPECT_EQ(box.intersect(r).size(), r.size()) << child << " " << describe(r) << " box " << describe(box);
  }
}

}  // namespace
}  // namespace playtest
