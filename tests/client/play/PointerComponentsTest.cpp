// The world-space press helpers, the loading spinner and the letterbox camera sizing.
#include <gtest/gtest.h>

#include "play/IsClickedComponent.hpp"
#include "play/PointerComponents.hpp"
#include "rt/Engine.hpp"
#include "rt/Input.hpp"
#include "rt/render/Camera.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/PointerInput.hpp"
#include "rt/ui/RectTransform.hpp"

namespace {

// Maps a world point to a 1280 x 720 screen with the world's origin at its centre and y pointing
// down: (-300, 0) becomes (340, 360) and (200, 0) becomes (840, 360).
rt::Vec2 screenOf(rt::Vec2 world) { return {world.x + 640.0f, 360.0f - world.y}; }

TEST(MainMouseEvent, APressOffEveryInterfaceElementOfItsOwnEventSystemCalls) {
  rt::Engine engine;
  rt::PointerInput::install(engine.world());
  rt::GameObject& button = engine.world().createObject("Panel");
  button.setLocalPosition({200, 0, 0});
  button.addComponent<rt::RectTransform>(rt::Vec2{100, 100});
  button.addComponent<rt::Image>(rt::Sprite::rect("Panel", rt::Color::white()));
  // The background has neither a rectangle nor an image, so its click depends on the press missing
  // the interface elements, not on hitting the background.
  auto& background = engine.world().createObject("Background").addComponent<MainMouseEventComponent>();
  int clicks = 0;
  auto c = background.click.connect([&] { ++clicks; });
  engine.step();

  struct Case {
    rt::World* system;
    rt::Vec2 at;
    int button;
    int clicks;
  };
  // A second engine supplies a world that is valid but is not the one receiving the pointer.
  rt::Engine other;
  // Each of the first four cases breaks one condition; the last meets them all and is the one that
  // calls.
  const Case cases[] = {
      {nullptr, {-300, 0}, 0, 0},             // no event system
      {&other.world(), {-300, 0}, 0, 0},      // not the current one
      {&engine.world(), {200, 0}, 0, 0},      // over an interface element
      {&engine.world(), {-300, 0}, 1, 0},     // not the primary button
      {&engine.world(), {-300, 0}, 0, 1},     // off every element
  };
  for (const Case& k : cases) {
    clicks = 0;
    background.eventSystem = k.system;
    // Press and release go into separate frames, so every case begins with the button up.
    engine.input().feedPointerDown(screenOf(k.at), k.button);
    engine.step();
    engine.input().feedPointerUp(screenOf(k.at), k.button);
    engine.step();
    EXPECT_EQ(clicks, k.clicks) << k.at.x << " button " << k.button;
  }
}

TEST(BackButtonMouse, APressOnItsObjectCalls) {
  rt::Engine engine;
  rt::PointerInput::install(engine.world());
  // No position is set, so the object lies at the origin: (0, 0) hits its 80 x 60 rectangle and
  // (300, 0) misses it.
  rt::GameObject& back = engine.world().createObject("Back");
  back.addComponent<rt::RectTransform>(rt::Vec2{80, 60});
  back.addComponent<rt::Image>(rt::Sprite::rect("Back", rt::Color::white()));
  int presses = 0;
  back.addComponent<BackButtonMouseComponent>().click = [&] { ++presses; };
  engine.step();
  engine.input().feedPointerDown(screenOf({0, 0}));
  engine.step();
  EXPECT_EQ(presses, 1);  // on the press, not the release
  engine.input().feedPointerUp(screenOf({0, 0}));
  engine.step();
  EXPECT_EQ(presses, 1);
  engine.input().feedPointerDown(screenOf({300, 0}));
  engine.step();
  EXPECT_EQ(presses, 1);
}

TEST(IsClicked, EachClickFlipsAndHandsOnTheNewValue) {
  rt::Engine engine;
  auto& c = engine.world().createObject("Back").addComponent<IsClickedComponent>();
  std::vector<bool> got;
  // The flag starts false, so three clicks hand on true, false, true, each being the value after
  // the flip.
  for (int i = 0; i < 3; ++i) c.onClick([&](bool v) { got.push_back(v); });
  EXPECT_EQ(got, (std::vector<bool>{true, false, true}));
  c.onClick(nullptr);  // no callback: still flips
  EXPECT_FALSE(c.isClicked);
  // This is the engine's first step since the component was added, so it is the one that starts
  // it; a value set earlier does not survive.
  c.isClicked = true;
  engine.step();  // starting clears it
  EXPECT_FALSE(c.isClicked);
}

TEST(LoadingCircle, TurnsTwoHundredDegreesASecond) {
  rt::Engine engine;
  rt::GameObject& o = engine.world().createObject("Spinner");
  o.addComponent<LoadingCircle>();
  engine.step();  // starts
  // Measured after the starting step, so the difference covers just the one second that follows.
  // The tolerance takes up the rounding of many small turns.
  const float first = o.localAngle();
  engine.runFor(1.0);
  EXPECT_NEAR(o.localAngle() - first, 200.0f, 0.01f);
}

TEST(LetterboxCamera, SizeFromTheDesignedWidth) {
  // The size is half the view's height, the designed width times screen height over width, halved:
  // 960 * 720 / 1280 / 2 = 270. A 960 x 540 screen has the same shape and gives the same size.
  EXPECT_FLOAT_EQ(LetterboxCamera::orthographicSize(960, {1280, 720}), 270.0f);
  EXPECT_FLOAT_EQ(LetterboxCamera::orthographicSize(960, {960, 540}), 270.0f);
  EXPECT_FLOAT_EQ(LetterboxCamera::orthographicSize(1280, {1280, 1024}), 512.0f);
  rt::Engine engine;
  rt::GameObject& o = engine.world().createObject("LetterboxCamera");
  auto& camera = o.addComponent<rt::Camera>();
  auto& sizing = o.addComponent<LetterboxCamera>();
  // The view is twice the size, 2 * 270 = 540.
  EXPECT_FLOAT_EQ(camera.viewSize().y, 540.0f);  // applied when it woke
  sizing.designedWidth = 640;
  // A zero reference size is raised to 1 x 1. The view becomes 640 * 720 / 1280 = 360, so it
  // follows the screen's shape and not this value.
  sizing.referenceSize = {0, 0};
  engine.step();
  EXPECT_FLOAT_EQ(camera.viewSize().y, 360.0f);  // and every frame
  EXPECT_EQ(sizing.referenceSize, (rt::Vec2{1, 1}));
}

}  // namespace
