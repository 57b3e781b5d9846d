// Small pointer and view helpers of the screens.
//
// MainMouseEventComponent: a press of the primary button that lands on no interface element
// (no hit target of the screen's interface under it) calls `click`, when its event system is set
// and is the world the component lives in (the current one); a world-space background that
// reacts to presses nowhere else. Polled every frame.
// BackButtonMouseComponent: a pointer press on its object (or a child without its own handler)
// calls `click`.
// LoadingCircle: turns its object about z by rotateSpeed degrees per second (scaled time).
// LetterboxCamera: sizes the camera of its object so that designedWidth world units fill the
// screen's width: orthographic size = designedWidth / screen width x 0.5 x screen height, when it
// wakes and every frame (both switchable). The screen is the design screen (1280 x 720 pixels).
#pragma once

#include <functional>
#include <string>

#include "rt/Component.hpp"
#include "rt/Math.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/PointerHandler.hpp"

namespace rt {
class World;
}

class MainMouseEventComponent : public rt::Component {
 public:
  rt::Signal<> click;
  rt::World* eventSystem = nullptr;  // the interface event system it listens to
  std::string name;

 protected:
  void update(float dt) override;
};

class BackButtonMouseComponent : public rt::Component, public rt::PointerHandler {
 public:
  std::function<void()> click;
  void onPointerDown(const rt::PointerEvent&) override {
    if (click) click();
  }
};

class LoadingCircle : public rt::Component {
 public:
  float rotateSpeed = 200.0f;

 protected:
  void update(float dt) override;
};

class LetterboxCamera : public rt::Component {
 public:
  float designedWidth = 960.0f;
  rt::Vec2 referenceAspect{16.0f, 9.0f};     // scene data, kept at 1 or more
  rt::Vec2 referenceSize{960.0f, 540.0f};    // scene data, kept at 1 or more
  bool applyOnAwake = true;
  bool applyEveryFrame = true;

  static float orthographicSize(float designedWidth, rt::Vec2 screen);
  void apply();

 protected:
  void awake() override;
  void update(float dt) override;
};
