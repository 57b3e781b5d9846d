// The level screen's buffs (four catch spots on the experience bar, the icons of the buffs in
// force) and its daily bonus (the bonus button in the top bar, the wheel dialog above
// everything), added to "CasinoLobbyLevel" by its builder.
#include <cmath>
#include <string>

#include "lobby/BonusFortuneWheelComponent.hpp"
#include "lobby/BonusFortuneWheelValueComponent.hpp"
#include "play/EventSystem2DRaycast.hpp"
#include "play/LevelBuffToCatchComponent.hpp"
#include "play/LevelBuffsComponent.hpp"
#include "play/TooltipComponent.hpp"
#include "play/scenes/LevelScreenParts.hpp"
#include "play/scenes/SceneKit.hpp"
#include "rt/ui/Canvas.hpp"
#include "rt/ui/CanvasGroup.hpp"
#include "rt/ui/Collider2D.hpp"
#include "rt/ui/GridLayout.hpp"
#include "rt/ui/ParticleSystem.hpp"

using namespace playscene;

namespace {

// Builds the catch spots on the experience bar, the row of icons for buffs in force, and the daily
// bonus wheel. buildLevelBuffs fills in the pictures first, because spot reads spot_de from the
// component, and then makes one hidden tooltip that serves as the template for the four spots.
// buildBonusWheel makes the button and the dialog as separate trees and joins them through object
// ids held by one controller. Press callbacks look their object up by id each time and hold the
// world by reference, so the world must outlive them.
rt::GameObject& tooltipTemplate(rt::World& w, rt::GameObject& parent, const std::string& name, float width) {
  rt::GameObject& tip = w.createObject(name, &parent);
  tip.addComponent<rt::RectTransform>(rt::Vec2{width, 34});
  tip.addComponent<rt::Canvas>("UI", 40);
  rt::GameObject& inner = w.createObject("Tooltip", &tip);
  image(w, "background", &inner, {0, 0}, {width, 34}, rt::Sprite::panel("Tooltip", rt::Color::rgba8(50, 40, 90)));
  text(w, "text", &inner, {0, 0}, {width - 14, 30}, "", 13, kText);
  tip.setActive(false);
  return tip;
}

// The position is relative to the level panel, and the fixed y of 8 is the height of the
// experience bar there. The percentage also goes into the object's name and the particle seed: 20
// gives "BuffSpot20" and seed 25, so the four spots differ in both.
rt::GameObject& spot(rt::World& w, rt::GameObject& parent, LevelBuffsComponent& owner, int percent, float x,
                     rt::GameObject& tipTemplate) {
  rt::GameObject& s = w.createObject("BuffSpot" + std::to_string(percent), &parent);
  s.setLocalPosition({x, 8, 0});
  s.addComponent<rt::RectTransform>(rt::Vec2{26, 26});
  // Both pictures start as the inactive spot, so owner.spot_de must be set before this function is
  // called.
  rt::GameObject& unlock = image(w, "PerkUnlock", &s, {0, 0}, {26, 26}, owner.spot_de);
  rt::GameObject& caught = image(w, "PerkCatch", &s, {0, 0}, {20, 20}, owner.spot_de);
  rt::GameObject& value = text(w, "PerkValue", &s, {0, 0}, {120, 24}, "", 16, kGold, true);
  value.setActive(false);
  rt::GameObject& shown = w.createObject("PerkValueShown", &s);
  // Order 45 lies above the tooltips at 40, so a value shown here is not covered by an open
  // tooltip.
  shown.addComponent<rt::Canvas>("UI", 45);
  rt::GameObject& burst = w.createObject("PerkParticles", &s);
  rt::ParticleSettings ps;
  // One burst of 16 particles; the rate of 0 means nothing is emitted between bursts.
  ps.burst = 16;
  ps.rate = 0;
  ps.lifetime = 0.7f;
  ps.speed = 120;
  ps.size = 5;
  ps.color = kGold;
  ps.seed = 5 + percent;
  burst.addComponent<rt::ParticleSystem>(ps).setSortingOrder(32);

  auto& c = s.addComponent<LevelBuffToCatchComponent>();
  c.perkUnlock = unlock;
  c.perkCatch = caught;
  c.perkValue = value;
  c.perkValueShown = shown;
  c.particleEffect = burst;
  c.percentage = percent;
  auto& tip = s.addComponent<TooltipComponent>();
  tip.type = TooltipType::State::BuffCatch;
  tip.tooltipTemplate = tipTemplate;
  // Call this after tooltipTemplate is set: the spot has no child "TooltipWrapper" yet, so one has
  // to be made from the template.
  tip.setTooltip();
  // A press on the spot opens its tooltip (the buff's description).
  s.addComponent<rt::Collider2D>(rt::Collider2D::circle(13));
  // The collider's radius of 13 is half the spot's size of 26, so the round press area just fills
  // it; resize the two together.
  auto& press = s.addComponent<EventSystem2DRaycast>();
  press.localComponentType = ComponentType::Type::XP_Buffs;
  const rt::ObjectId id = s.id();
  press.callback = [&w, id] {
    if (rt::GameObject* o = w.get(id)) o->getComponent<TooltipComponent>()->onClick();
  };
  return s;
}

}  // namespace

// barCentre and barWidth are in the wrapper's coordinates and must describe the experience bar as
// it was placed there. The wrapper also carries the component that owns the pictures and links, so
// the spots slide along with the panel.
void buildLevelBuffs(rt::World& w, rt::GameObject& root, rt::GameObject& wrapper, rt::GameObject& perks,
                     rt::Vec2 barCentre, float barWidth) {
  auto& buffs = wrapper.addComponent<LevelBuffsComponent>();
  buffs.spot_de = art::stylePicture("spot-off", rt::Sprite::circle("spot_de", rt::Color::rgba8(90, 85, 110)));
  buffs.spot_active = art::stylePicture("spot-active", rt::Sprite::circle("spot_active", rt::Color::rgba8(90, 220, 120)));
  buffs.coins_active = art::stylePicture("buff-coins-active", rt::Sprite::circle("coins_active", kGold, "$"));
  buffs.xp_active = art::stylePicture("buff-xp-active", rt::Sprite::circle("xp_active", rt::Color::rgba8(70, 150, 240), "XP"));
  buffs.multi_active =
      art::stylePicture("buff-multi-active", rt::Sprite::circle("multi_active", rt::Color::rgba8(200, 80, 220), "x2"));
  buffs.extra_active =
      art::stylePicture("buff-extra-active", rt::Sprite::circle("extra_active", rt::Color::rgba8(240, 120, 40), "+"));
  buffs.coins = art::stylePicture("buff-coins", rt::Sprite::tile("coins", kGold, "$"));
  buffs.exp = art::stylePicture("buff-xp", rt::Sprite::tile("exp", rt::Color::rgba8(70, 150, 240), "XP"));
  buffs.multi_next = art::stylePicture("buff-multi", rt::Sprite::tile("multi_next", rt::Color::rgba8(200, 80, 220), "x"));
  buffs.extra_spins = art::stylePicture("buff-extra", rt::Sprite::tile("extra_spins", rt::Color::rgba8(240, 120, 40), "+"));

  // The template hangs under the root and stays inactive; the spots only refer to it. It is 420
  // wide, which leaves 406 for the text.
  rt::GameObject& tip = tooltipTemplate(w, root, "BuffTooltipTemplate", 420);
  const float left = barCentre.x - barWidth / 2;
  rt::GameObject* spots[4];
  const int percents[4] = {20, 40, 60, 80};
  // With centre 20 and width 250 the left end is -105, so the spots land at x -55, -5, 45 and 95.
  for (int i = 0; i < 4; ++i) spots[i] = &spot(w, wrapper, buffs, percents[i], left + barWidth * percents[i] / 100.0f, tip);
  // The order follows percents: the first position is the spot at 20 percent, the fourth the one
  // at 80.
  buffs.position_first = spots[0];
  buffs.position_second = spots[1];
  buffs.position_third = spots[2];
  buffs.position_fourth = spots[3];

  // The icons of the buffs in force, in a row beside the level panel.
  rt::GameObject& all = w.createObject("CurrentPerksAll", &perks);
  // The perks object stands at x -40 when the panel is open, so this offset of 40 centres the row
  // on the middle of the screen.
  all.setLocalPosition({40, 0, 0});
  all.addComponent<rt::RectTransform>(rt::Vec2{160, 44});
  auto& grid = all.addComponent<rt::GridLayout>(rt::Vec2{38, 38}, rt::Vec2{4, 0}, rt::TextAlign::MiddleLeft);
  // One fixed row makes further icons continue to the right. Cells of 38 with gaps of 4 start 42
  // apart: 0, 42, 84.
  grid.setConstraint(rt::GridConstraint::FixedRowCount, 1);
  buffs.currentPerksAll = all;
  // The icon has the size of a grid cell, 38 by 38. It is a template and is switched off below, so
  // it does not show up itself under the root.
  rt::GameObject& icon = image(w, "CurrentPerk", &root, {0, 0}, {38, 38}, buffs.extra_spins, true);
  icon.addComponent<rt::Button>();
  rt::GameObject& spins = text(w, "SpinsLeft", &icon, {12, -12}, {22, 18}, "0", 13, kText, true);
  (void)spins;
  icon.setActive(false);
  buffs.currentPerkTemplate = icon;
  buffs.tooltip = tip;
}

void buildBonusWheel(rt::World& w, rt::GameObject& root, rt::GameObject& topBar, rt::Vec2 buttonAt) {
  rt::GameObject& pickCard = w.createObject("PickCard", &topBar);
  pickCard.setLocalPosition({buttonAt.x, buttonAt.y, 0});
  rt::GameObject& pick = button(w, "BonusButton", &pickCard, {0, 0}, {130, 44}, "", rt::Color::rgba8(170, 50, 110));
  // The caption is found by the button's name followed by "Caption" and used without a null test.
  // If "BonusButton" is renamed, this name has to change with it.
  rt::GameObject* caption = pick.findChild("BonusButtonCaption");
  caption->getComponent<rt::Text>()->setFontSize(18);

  // The wheel dialog, above the level screen's own dialogs.
  rt::GameObject& layer = w.createObject("BonusDialog", &root);
  // Order 60 also clears the buff tooltips at 40 and the caught values at 45.
  layer.addComponent<rt::Canvas>("UI", 60);
  layer.addComponent<rt::CanvasGroup>();
  rt::GameObject& dialog = image(w, "FortuneWheel", &layer, {0, -20}, {640, 620},
                                 rt::Sprite::panel("FortuneWheelDialog", kPanel, "DAILY BONUS"), true);
  rt::GameObject& circle = image(w, "FortuneWheelCircle", &dialog, {0, 20}, {400, 400},
                                 art::stylePicture("wheel-disc", rt::Sprite::circle("FortuneWheelCircle", rt::Color::rgba8(60, 40, 120))));
  // The values hang under the disc and not under the dialog, so turning the disc carries them
  // round.
  rt::GameObject& values = w.createObject("WheelValues", &circle);
  // Ten segments of 36 degrees fill the circle, running clockwise from the top. Segment 0 is at 90
  // degrees, offset (0, 150); segment 1 at 54 degrees, about (88, 121); segment 5 at the bottom,
  // (0, -150).
  for (int i = 0; i < 10; ++i) {
    // A turn of 36 * i degrees brings segment i under the pointer at the top.
    const float angle = (90.0f - 36.0f * float(i)) * 3.14159265f / 180.0f;
    // The two tones alternate, and because the number of segments is even, the last and the first
    // also differ where they meet.
    const rt::Color tone = i % 2 == 0 ? rt::Color::rgba8(120, 70, 190) : rt::Color::rgba8(90, 50, 150);
    rt::GameObject& segment = image(w, "Segment" + std::to_string(i), &values,
                                    {150.0f * std::cos(angle), 150.0f * std::sin(angle)}, {84, 50},
                                    art::stylePicture("wheel-label", rt::Sprite::panel("WheelSegment", tone)));
    rt::GameObject& label = text(w, "SegmentValue", &segment, {0, 0}, {80, 46}, "", 14, kText, true);
    auto& v = segment.addComponent<BonusFortuneWheelValueComponent>();
    v.tmpValue = label.getComponent<rt::Text>();
  }
  // The pointer belongs to the dialog, so it stands still while the disc turns. The disc's top is
  // at y 220 (20 + 200) and the pointer's lower edge at 225, just above it.
  image(w, "WheelPointer", &dialog, {0, 240}, {30, 30}, art::stylePicture("wheel-pointer", rt::Sprite::circle("WheelPointer", kGold, "v")));
  rt::GameObject& superBonus =
      text(w, "WheelSuperBonus", &dialog, {0, 268}, {400, 30}, "SUPER BONUS: THREE PRIZES", 20, kGold, true);
  superBonus.setActive(false);
  // Three places of 190 at steps of 200 leave gaps of 10 and span -295 to 295, inside the dialog's
  // width of 640.
  rt::GameObject& p1 = text(w, "Prize1", &dialog, {-200, -230}, {190, 50}, "", 18, kText, true);
  rt::GameObject& p2 = text(w, "Prize2", &dialog, {0, -230}, {190, 50}, "", 18, kText, true);
  rt::GameObject& p3 = text(w, "Prize3", &dialog, {200, -230}, {190, 50}, "", 18, kText, true);

  rt::GameObject& spin = image(w, "WheelSpin", &dialog, {-90, -280}, {160, 50}, art::buttonPicture(rt::Sprite::panel("WheelSpin", kButton)));
  text(w, "WheelSpinCaption", &spin, {0, 0}, {160, 50}, "SPIN", 22, kText, true);
  // The press area repeats the picture's size of 160 by 50 and has to follow it; the same holds
  // for the exit below.
  spin.addComponent<rt::Collider2D>(rt::Collider2D::box({160, 50}));
  auto& spinPress = spin.addComponent<EventSystem2DRaycast>();
  spinPress.localComponentType = ComponentType::Type::FortuneWheel_Spin;
  rt::GameObject& exit = image(w, "WheelExit", &dialog, {90, -280}, {160, 50},
                               art::buttonPicture(rt::Sprite::panel("WheelExit", rt::Color::rgba8(190, 50, 60))));
  text(w, "WheelExitCaption", &exit, {0, 0}, {160, 50}, "CLOSE", 22, kText, true);
  exit.addComponent<rt::Collider2D>(rt::Collider2D::box({160, 50}));
  auto& exitPress = exit.addComponent<EventSystem2DRaycast>();
  exitPress.localComponentType = ComponentType::Type::FortuneWheel_Close;
  dialog.setActive(false);

  // The controller sits on the card in the top bar, outside the dialog, which is inactive until it
  // is opened.
  auto& wheel = pickCard.addComponent<BonusFortuneWheelComponent>();
  wheel.timeRemaining = caption->id();
  wheel.FortuneWheel = dialog.id();
  wheel.FortuneWheelCircle = circle.id();
  wheel.WheelValues = values.id();
  wheel.WheelExit = exit.id();
  wheel.WheelSuperBonus = superBonus.id();
  wheel.pickCard = pickCard.id();
  wheel.pick = pick.id();
  wheel.prize1 = p1.id();
  wheel.prize2 = p2.id();
  wheel.prize3 = p3.id();
  // Day 1 goes to index 0. The green part of the panel colour rises with the day: 80, 110, 140,
  // 170.
  for (int day = 1; day <= 4; ++day)
    wheel.pickStates.push_back(art::buttonPicture(rt::Sprite::panel("BonusDay" + std::to_string(day),
                                                                    rt::Color::rgba8(170, 50 + 30 * day, 110))));
  const rt::ObjectId wheelObject = pickCard.id();
  // The callbacks are set last, once the controller is attached to the card, because they fetch it
  // from there and use it without a null test.
  spinPress.callback = [&w, wheelObject] {
    if (rt::GameObject* o = w.get(wheelObject)) o->getComponent<BonusFortuneWheelComponent>()->onSpinFortuneWheel();
  };
  exitPress.callback = [&w, wheelObject] {
    if (rt::GameObject* o = w.get(wheelObject)) o->getComponent<BonusFortuneWheelComponent>()->onCloseClick();
  };
}
