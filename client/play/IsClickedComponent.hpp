// A click toggle: each onClick flips isClicked and hands the new value to the callback, so the
// first click gives true and the second false.
#pragma once

#include <functional>

#include "rt/Component.hpp"

class IsClickedComponent : public rt::Component {
 public:
  bool isClicked = false;

  void onClick(const std::function<void(bool)>& callback) {
    isClicked = !isClicked;
    if (callback) callback(isClicked);
  }

 protected:
  void awake() override { isClicked = false; }
  void start() override { isClicked = false; }
  void onDestroy() override { isClicked = false; }
};
