// Small builders for the generated art of the flow and lobby scenes: every object a screen
// shows is an image, a label or a button on a rectangle. Positions are local, in design pixels.
#pragma once

#include <string>

#include "rt/World.hpp"
#include "rt/ui/UI.hpp"

namespace scenekit {

inline const rt::Color kBackground = rt::Color::rgba8(18, 22, 40);
inline const rt::Color kPanel = rt::Color::rgba8(36, 44, 78);
inline const rt::Color kGold = rt::Color::rgba8(240, 176, 40);
inline const rt::Color kText = rt::Color::white();

inline rt::GameObject& image(rt::World& w, std::string name, rt::GameObject* parent, rt::Vec2 pos, rt::Vec2 size,
                             rt::Sprite sprite, bool raycast = true) {
  rt::GameObject& o = w.createObject(std::move(name), parent);
  o.setLocalPosition(rt::Vec3(pos));
  o.addComponent<rt::RectTransform>(size);
  o.addComponent<rt::Image>(std::move(sprite)).setRaycastTarget(raycast);
  return o;
}

inline rt::GameObject& label(rt::World& w, std::string name, rt::GameObject* parent, rt::Vec2 pos, rt::Vec2 size,
                             std::string text, float fontSize = 24.0f, rt::Color color = kText, bool bold = false) {
  rt::GameObject& o = w.createObject(std::move(name), parent);
  o.setLocalPosition(rt::Vec3(pos));
  o.addComponent<rt::RectTransform>(size);
  o.addComponent<rt::Text>(std::move(text), fontSize, color).setBold(bold);
  return o;
}

// A caption colour that reads on the given face: dark on light buttons, white on dark ones.
inline rt::Color captionOn(rt::Color face) {
  const float luminance = 0.299f * face.r + 0.587f * face.g + 0.114f * face.b;
  return luminance > 0.55f ? rt::Color::rgba8(30, 20, 0) : kText;
}

// A panel-shaped button with a centred caption in a child named "<name>Label".
inline rt::GameObject& button(rt::World& w, std::string name, rt::GameObject* parent, rt::Vec2 pos, rt::Vec2 size,
                              std::string caption, rt::Color color = kGold, float fontSize = 26.0f) {
  rt::GameObject& o = image(w, name, parent, pos, size, rt::Sprite::panel(name, color));
  o.addComponent<rt::Button>();
  label(w, name + "Label", &o, {0, 0}, size, std::move(caption), fontSize, captionOn(color), true);
  return o;
}

// setInteractable of the model: interactable and hit-blocking flags of a group together.
inline void setInteractable(rt::CanvasGroup* group, bool isActive) {
  if (group == nullptr) return;
  group->setInteractable(isActive);
  group->setBlocksRaycasts(isActive);
}

}  // namespace scenekit
