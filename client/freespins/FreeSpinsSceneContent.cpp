/*
 * Creates the free-spin objects of the slot scene in code and connects them to their components.
 * The pop-up's parts are made first, so that their ids can be handed to the pop-up component at
 * the end. The animation root supplies the runner and the reel holders that
 * FreeSpinsGameAnimations fills, and the trigger template is what it copies into them. Object
 * order, tags and state names are relied on by that class, so a change here needs a matching
 * change there.
 */
#include "freespins/FreeSpinsSceneContent.hpp"

#include <string>

#include "art/Style.hpp"
#include "freespins/FreeSpinPopup.hpp"
#include "freespins/FreeSpinPopupFlintSpray.hpp"
#include "freespins/FreeSpinsAnimationComponent.hpp"
#include "freespins/FreeSpinsAnimationControllerComponent.hpp"
#include "freespins/FreeSpinsAnimationControllerWrapperComponent.hpp"
#include "freespins/FreeSpinsAnimationWrapperComponent.hpp"
#include "rt/World.hpp"
#include "rt/ui/UI.hpp"

namespace freespins::scene {

namespace {

// Shared by the picture placeholder of the symbol choice and the reveal glow.
const rt::Color kGold = rt::Color::rgba8(240, 190, 60);
const rt::Color kButton = rt::Color::rgba8(60, 170, 90);

// The position is local to the parent, and the size is carried by the RectTransform, not by the
// sprite.
rt::GameObject& uiImage(rt::GameObject& parent, const char* name, rt::Vec2 pos, rt::Vec2 size, rt::Sprite sprite) {
  rt::GameObject& o = parent.world().createObject(name, &parent);
  o.setLocalPosition({pos.x, pos.y, 0.0f});
  o.addComponent<rt::RectTransform>(size);
  o.addComponent<rt::Image>(std::move(sprite));
  return o;
}

// Same layout rules as uiImage; the text is always bold.
rt::GameObject& label(rt::GameObject& parent, const char* name, rt::Vec2 pos, rt::Vec2 size, std::string text,
                      float fontSize, rt::Color color) {
  rt::GameObject& o = parent.world().createObject(name, &parent);
  o.setLocalPosition({pos.x, pos.y, 0.0f});
  o.addComponent<rt::RectTransform>(size);
  o.addComponent<rt::Text>(std::move(text), fontSize, color).setBold(true);
  return o;
}

}  // namespace

// A game whose popupKind is None still gets a pop-up here, the plain one, so it is up to the
// caller to build this only for free-spin games.
rt::GameObject& buildFreeSpinPopup(rt::GameObject& parent, FreeSpinsGame game) {
  rt::World& w = parent.world();
  rt::GameObject& root = w.createObject("freeSpinsPopup", &parent);
  root.addComponent<rt::Canvas>("UI", 100);

  rt::GameObject& background =
      uiImage(root, "dialogFreeSpinBackground", {0, 0}, {1280, 720}, rt::Sprite::rect("freeSpinsDim", rt::Color{0, 0, 0, 0.6f}));
  background.setActive(false);

  rt::GameObject& box = uiImage(root, "popUpBox", {0, 0}, {720, 440}, art::panel("freeSpinsPanel", "FREE SPINS"));
  // The zero scale and the inactive flag each hide the box, so opening it has to undo both.
  box.setLocalScale({0.0f, 0.0f, 1.0f});
  rt::GameObject& text = label(box, "popUpText", {0, 110}, {660, 130}, "", 38.0f, rt::Color::white());

  const bool choice = popupKind(game) == FreeSpinPopupKind::SymbolChoice;
  // Set exactly when choice is true, which is why the component branch below can use it without a
  // null test.
  rt::GameObject* picture = nullptr;
  if (choice) {
    picture = &uiImage(box, "freeSpinsPopUpSymbol", {0, -30}, {150, 150}, rt::Sprite::tile("freeSpinsChoice", kGold));
    picture->setActive(false);
  }
  rt::GameObject& start = uiImage(box, "freeSpinsPopUpStart", {0, -165}, {260, 80}, rt::Sprite::panel("freeSpinsStart", kButton));
  start.addComponent<rt::Button>();
  art::styleButton(start, rt::Sprite::panel("freeSpinsStart", kButton), false);
  label(start, "freeSpinsPopUpStartLabel", {0, 0}, {240, 60}, "START", 34.0f, rt::Color::white());
  box.setActive(false);

  // Both pop-up kinds share this base, so the common ids are assigned once, after the branch.
  FreeSpinPopupBase* popup = nullptr;
  if (choice) {
    auto& p = root.addComponent<FreeSpinPopup>();
    p.image = picture->id();
    popup = &p;
  } else {
    popup = &root.addComponent<FreeSpinPopupFlintSpray>();
  }
  popup->popUpBox = box.id();
  popup->popUpText = text.id();
  popup->dialogFreeSpinBackground = background.id();
  popup->startButton = start.id();
  return root;
}

rt::GameObject& buildFreeSpinsAnimation(rt::GameObject& parent, std::span<const rt::Vec3> reelPositions,
                                        rt::Vec2 reelSize) {
  rt::GameObject& root = parent.world().createObject("freeSpinsAnimation", &parent);
  root.addComponent<FreeSpinsAnimationControllerWrapperComponent>();
  root.addComponent<FreeSpinsAnimationWrapperComponent>();
  // The reel view finds a holder as child number `reel` of this root, so the holders must be added
  // in reel order with no other child before them. The reveal takes its size from the rectangle
  // set here.
  for (std::size_t i = 0; i < reelPositions.size(); ++i) {
    rt::GameObject& holder = parent.world().createObject("freeSpinsAnimationReel" + std::to_string(i), &root);
    holder.setLocalPosition(reelPositions[i]);
    holder.addComponent<rt::RectTransform>(reelSize);
  }
  return root;
}

rt::GameObject& buildReelsTriggerAnimationTemplate(rt::GameObject& parent, rt::Vec2 cell, std::int32_t rows) {
  rt::World& w = parent.world();
  rt::GameObject& root = w.createObject("reelsTriggerAnimationTemplate", &parent);
  // The full reel area: a cell of 100 x 90 with 3 rows gives 100 x 270.
  const rt::Vec2 column{cell.x, cell.y * static_cast<float>(rows)};
  root.addComponent<rt::RectTransform>(column);
  auto& animator = root.addComponent<rt::Animator>();
  // These names must equal kCatchStates in the animation code, or a queued state would not exist
  // on the copy.
  for (const char* state : {"TransmuterFreeSpinsSymbolCatchAnimationTop", "TransmuterFreeSpinsSymbolCatchAnimationMiddle",
                            "TransmuterFreeSpinsSymbolCatchAnimationBottom"})
    animator.addState(state, kRevealSeconds).addEvent(0.2f, "MoveSymbol").addEvent(0.45f, "SymbolPop");
  // Starts disabled, so a catch state cannot play until the animator is enabled.
  animator.setEnabled(false);
  root.addComponent<rt::AudioSource>(kMoveSymbolClip);
  root.addComponent<FreeSpinsAnimationControllerComponent>().moveSymbolClip = kMoveSymbolClip;

  rt::GameObject& glow = w.createObject("freeSpinsRevealGlow", &root);
  auto& glowRenderer = glow.addComponent<rt::SpriteRenderer>(rt::Sprite::rect("freeSpinsGlow", kGold.withAlpha(0.35f)));
  glowRenderer.setSize(column);
  glowRenderer.setSortingLayerName("Slot");
  // Order 9 keeps the glow behind the symbol pops, which use 11 on the same layer.
  glowRenderer.setSortingOrder(9);

  // Positions are centred on the root. With 3 rows and a cell height of 90 the pops sit at 90, 0
  // and -90; with 4 rows at 135, 45, -45 and -135.
  for (std::int32_t row = 0; row < rows; ++row) {
    rt::GameObject& pop = w.createObject("freeSpinsSpecialSymbol" + std::to_string(row), &root);
    // expandingSymbolReveal looks for this tag to set the chosen symbol's picture; the renderer
    // added below has none until then.
    pop.setTag("JDCSpecialSymbol");
    // Row 0 at the top of the column.
    pop.setLocalPosition({0.0f, (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * cell.y, 0.0f});
    auto& sr = pop.addComponent<rt::SpriteRenderer>();
    sr.setSize(cell);
    sr.setSortingLayerName("Slot");
    sr.setSortingOrder(11);
    pop.addComponent<FreeSpinsAnimationComponent>();
    // Zero scale plus inactive keeps the pop out of sight until the reveal brings it up.
    pop.setLocalScale(rt::Vec3::zero());
    pop.setActive(false);
  }
  // The template itself is never meant to be seen; only its copies are shown.
  root.setActive(false);
  return root;
}

}  // namespace freespins::scene
