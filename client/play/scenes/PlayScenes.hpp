// Scene content of slot play, authored in code: "SlotUI" (spin controls, bet, win, free-spin box,
// big-win dialog) and "CasinoLobbyLevel" (balance, level, experience, level-up dialog), laid out
// for the 1280 x 720 design view (origin at the centre, y up). Both are overlays: they add no
// camera and are loaded additively beside the slot scene (or the roulette table).
#pragma once

namespace rt {
class GameObject;
class SceneManager;
}  // namespace rt

void registerPlayScenes(rt::SceneManager& scenes);

// The variant level-up dialog (LevelUpDialogComponent) as a child "LevelUpDialog" of layer, laid
// out like the one "CasinoLobbyLevel" carries; point CasinoLevelMain::levelUpDialog at it to use it.
rt::GameObject& buildLevelUpDialogVariant(rt::GameObject& layer);

// The paytable screens of "SlotUI": the grid "PaytableGridView" under paytableLayer and the list
// "PayTableList" under listLayer (both closed).
void buildPaytableScreens(rt::GameObject& paytableLayer, rt::GameObject& listLayer);

// The level screen's settings dialog "SettingsDialogMain" under layer (closed: scale 0).
class SettingsDialogMainComponent;
SettingsDialogMainComponent& buildSettingsDialogMain(rt::GameObject& layer);
