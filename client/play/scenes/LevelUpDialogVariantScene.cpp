// The variant level-up dialog: main level, the level range, coins, buff and slot counts and a row
// of unlock pictures, with its exit button.
#include <string>

#include "play/LevelUpDialogComponent.hpp"
#include "play/scenes/PlayScenes.hpp"
#include "play/scenes/SceneKit.hpp"

using namespace playscene;

// Builds the dialog as one tree under the given layer and hands each part the component works with
// to LevelUpDialogComponent by reference. The texts start with placeholder values, and the dialog
// starts closed through its scale. The caller gets the root object back and needs it to link the
// dialog to whatever opens it.
rt::GameObject& buildLevelUpDialogVariant(rt::GameObject& layer) {
  rt::World& w = layer.world();
  rt::GameObject& dialogObject = image(w, "LevelUpDialog", &layer, {0, 0}, {620, 460},
                                       rt::Sprite::panel("LevelUpDialog", kPanel, "LEVEL UP"), true);
  // Zero in x and y hides the dialog while the object itself stays active, so opening it is a
  // matter of scale and not of activation.
  dialogObject.setLocalScale({0, 0, 1});
  auto& dialog = dialogObject.addComponent<LevelUpDialogComponent>();

  rt::GameObject& level = w.createObject("Level", &dialogObject);
  level.setLocalPosition({0, 110, 0});
  dialog.level = level;
  dialog.mainLevelValue = text(w, "MainLevelValue", &level, {0, 0}, {560, 60}, "LEVEL 1", 48, kGold, true);
  dialog.levelValue = text(w, "LevelValue", &level, {0, -44}, {560, 30}, "", 22, kDim, true);
  rt::GameObject& numbers = w.createObject("NumbersWrapper", &level);
  dialog.numbersWrapper = numbers;

  rt::GameObject& money = w.createObject("Money", &dialogObject);
  money.setLocalPosition({0, 10, 0});
  dialog.money = money;
  image(w, "MoneyCoin", &money, {-150, 0}, {36, 36}, art::stylePicture("coin", rt::Sprite::circle("Coin", kGold, "$")));
  dialog.moneyValue = text(w, "MoneyValue", &money, {20, 0}, {280, 44}, "0", 32, kText, true);

  text(w, "BuffTitle", &dialogObject, {-130, -40}, {200, 24}, "NEW BUFFS", 16, kDim, true);
  dialog.buffValue = text(w, "BuffValue", &dialogObject, {-130, -66}, {200, 30}, "0", 24, kGold, true);
  text(w, "SlotTitle", &dialogObject, {130, -40}, {200, 24}, "NEW SLOTS", 16, kDim, true);
  dialog.slotValue = text(w, "SlotValue", &dialogObject, {130, -66}, {200, 30}, "0", 24, kGold, true);

  rt::GameObject& unlocks = w.createObject("UnlockWrapper", &dialogObject);
  unlocks.setLocalPosition({0, -118, 0});
  dialog.unlockWrapper = unlocks;
  // The template carries an empty sprite; the pictures come from the two lists filled below.
  dialog.unlockTemplate = image(w, "UnlockTemplate", &unlocks, {0, 0}, {64, 56}, rt::Sprite{});

  const rt::Color buffColor = rt::Color::rgba8(90, 60, 170);
  for (const char* name : {"COINS", "XP", "WIN x", "BUFF"})
    dialog.buffUnlock.push_back(rt::Sprite::circle(std::string("BuffUnlock ") + name, buffColor, name));
  // Ten tiles with the same look, told apart by name only: SlotUnlock0 to SlotUnlock9.
  for (int i = 0; i < 10; ++i)
    dialog.slotUnlock.push_back(rt::Sprite::tile("SlotUnlock" + std::to_string(i), rt::Color::rgba8(40, 110, 90),
                                                 "SLOT"));

  rt::GameObject& exit = button(w, "LevelUpExitButton", &dialogObject, {0, -188}, {180, 50}, "COLLECT");
  // The listener keeps the id and not a reference, so a click that arrives after the dialog is
  // destroyed finds null and does nothing.
  const rt::ObjectId dialogId = dialogObject.id();
  onClick(exit, [&w, dialogId] {
    if (rt::GameObject* o = w.get(dialogId)) o->getComponent<LevelUpDialogComponent>()->onExitClick();
  });
  return dialogObject;
}
