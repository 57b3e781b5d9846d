// SlotSwiper: the lobby's page bookkeeping on the page container. It records where the
// container started and which page is current (1-based); the paged view does the snapping.
#pragma once

#include "rt/Component.hpp"
#include "rt/GameObject.hpp"
#include "rt/Math.hpp"

class SlotSwiper : public rt::Component {
 public:
  rt::Vec3 panelLocation;
  float percentTreshold = 0.2f;
  float easing = 0.5f;
  float panelWidth = 0.0f;
  int totalPages = 3;
  int currentPage = 1;

 protected:
  void start() override { panelLocation = gameObject().localPosition(); }
};
