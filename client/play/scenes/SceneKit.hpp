// Small builders shared by the play scenes: labelled images, texts and buttons in design units.
// Buttons and panels in the dialog colour take the style pictures (art/Style.hpp), falling back
// to the generated shapes.
#pragma once

#include <string>

#include "art/Style.hpp"
#include "rt/GameObject.hpp"
#include "rt/Math.hpp"
#include "rt/World.hpp"
#include "rt/ui/Button.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/RectTransform.hpp"
#include "rt/ui/Sprite.hpp"
#include "rt/ui/Text.hpp"

namespace playscene {

inline const rt::Color kGold = rt::Color::rgba8(240, 180, 40);
inline const rt::Color kPanel = rt::Color::rgba8(28, 22, 48);
inline const rt::Color kBar = rt::Color::rgba8(16, 12, 30);
inline const rt::Color kButton = rt::Color::rgba8(70, 50, 120);
inline const rt::Color kText = rt::Color::white();
inline const rt::Color kDim = rt::Color::rgba8(180, 170, 210);

inline rt::GameObject& image(rt::World& w, const std::string& name, rt::GameObject* parent, rt::Vec2 pos,
                             rt::Vec2 size, rt::Sprite sprite, bool raycast = false) {
  rt::GameObject& o = w.createObject(name, parent);
  o.setLocalPosition({pos.x, pos.y, 0});
  o.addComponent<rt::RectTransform>(size);
  // A panel in the dialog colour is a dialog: it takes the dialog picture.
  if (sprite.shape == rt::SpriteShape::Panel && sprite.color == kPanel) sprite = art::panel(sprite.name, sprite.label);
  o.addComponent<rt::Image>(std::move(sprite)).setRaycastTarget(raycast);
  return o;
}

inline rt::GameObject& text(rt::World& w, const std::string& name, rt::GameObject* parent, rt::Vec2 pos,
                            rt::Vec2 size, std::string value, float fontSize, rt::Color color = kText,
                            bool bold = false) {
  rt::GameObject& o = w.createObject(name, parent);
  o.setLocalPosition({pos.x, pos.y, 0});
  o.addComponent<rt::RectTransform>(size);
  o.addComponent<rt::Text>(std::move(value), fontSize, color).setBold(bold);
  return o;
}

// A button: a panel or circle picture that takes hits, with a bold caption child.
inline rt::GameObject& button(rt::World& w, const std::string& name, rt::GameObject* parent, rt::Vec2 pos,
                              rt::Vec2 size, const std::string& caption, rt::Color color = kButton,
                              bool round = false, float fontSize = 22.0f) {
  rt::Sprite sprite = round ? rt::Sprite::circle(name, color) : rt::Sprite::panel(name, color);
  rt::GameObject& o = image(w, name, parent, pos, size, sprite, true);
  o.addComponent<rt::Button>();
  art::styleButton(o, sprite, round);
  text(w, name + "Caption", &o, {0, 0}, size, caption, fontSize, kText, true);
  return o;
}

// Connects a click for the scene's lifetime (the button owns the listener).
template <class F>
void onClick(rt::GameObject& buttonObject, F&& fn) {
  buttonObject.getComponent<rt::Button>()->onClick.connect(std::forward<F>(fn)).release();
}

}  // namespace playscene
