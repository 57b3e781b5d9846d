// Small builders for the flow and lobby scenes: every object a screen shows is an image, a label
// or a button. Buttons and panels in the dialog colour take the style pictures (art/Style.hpp),
// falling back to the generated shapes. Positions are local, in design pixels.
#pragma once

#include <string>

#include "art/Style.hpp"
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
  // A panel in the dialog colour is a dialog: it takes the dialog picture.
  if (sprite.shape == rt::SpriteShape::Panel && sprite.color == kPanel) sprite = art::panel(sprite.name, sprite.label);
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
  art::styleButton(o, rt::Sprite::panel(name, color), false);
  label(w, name + "Label", &o, {0, 0}, size, std::move(caption), fontSize, captionOn(color), true);
  return o;
}

// A clipped list that scrolls on one axis: a viewport named `name` (its own mask and a clear
// hit area for drags) and its content `contentName` starting at the viewport's top edge
// (vertical) or left edge (horizontal), as large as the viewport. Returns the content.
inline rt::GameObject& scrolledList(rt::World& w, std::string name, std::string contentName, rt::GameObject* parent,
                                    rt::Vec2 pos, rt::Vec2 size, bool horizontal) {
  rt::GameObject& viewport = w.createObject(name, parent);
  viewport.setLocalPosition(rt::Vec3(pos));
  viewport.addComponent<rt::RectTransform>(size);
  viewport.addComponent<rt::Image>(rt::Sprite::rect(name + "Area", rt::Color::clear()));
  viewport.addComponent<rt::Mask>();
  auto& scroll = viewport.addComponent<rt::ScrollView>();
  scroll.setHorizontal(horizontal);
  scroll.setVertical(!horizontal);
  rt::GameObject& content = w.createObject(std::move(contentName), &viewport);
  if (horizontal) {
    content.setLocalPosition({-size.x * 0.5f, 0, 0});
    content.addComponent<rt::RectTransform>(size, rt::Vec2{0.0f, 0.5f});
  } else {
    content.setLocalPosition({0, size.y * 0.5f, 0});
    content.addComponent<rt::RectTransform>(size);
  }
  scroll.setContent(content);
  return content;
}

// A label's text or an image's picture by id; nothing when the object or component is gone.
inline void setText(rt::World& w, rt::ObjectId id, std::string text) {
  if (rt::GameObject* o = w.get(id))
    if (auto* t = o->getComponent<rt::Text>()) t->setText(std::move(text));
}
inline void setSprite(rt::World& w, rt::ObjectId id, const rt::Sprite& sprite) {
  if (rt::GameObject* o = w.get(id))
    if (auto* image = o->getComponent<rt::Image>()) image->setSprite(sprite);
}

// Clicks of the button on `buttonId` call `method` of the T on `targetId`, for as long as both
// exist (rows copied from a template are wired this way: a copy's button keeps no connection).
template <class T>
void callOnClick(rt::World& w, rt::ObjectId buttonId, rt::ObjectId targetId, void (T::*method)()) {
  rt::GameObject* o = w.get(buttonId);
  auto* button = o != nullptr ? o->getComponent<rt::Button>() : nullptr;
  if (button == nullptr) return;
  button->onClick
      .connect([&w, targetId, method] {
        if (rt::GameObject* target = w.get(targetId))
          if (auto* c = target->getComponent<T>()) (c->*method)();
      })
      .release();
}

// setInteractable of the model: interactable and hit-blocking flags of a group together.
inline void setInteractable(rt::CanvasGroup* group, bool isActive) {
  if (group == nullptr) return;
  group->setInteractable(isActive);
  group->setBlocksRaycasts(isActive);
}

}  // namespace scenekit
