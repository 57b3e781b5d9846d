// Parts of "CasinoLobbyLevel" built in files of their own: the level buffs on the experience bar
// (LevelBuffsComponent on `wrapper`, the bar centred at `barCentre` in it, `barWidth` wide; the
// icons of buffs in force under `perks`) and the daily bonus (its button in `topBar` at
// `buttonAt`, the wheel dialog as a layer of `root`).
#pragma once

#include "rt/GameObject.hpp"
#include "rt/Math.hpp"
#include "rt/World.hpp"

void buildLevelBuffs(rt::World& w, rt::GameObject& root, rt::GameObject& wrapper, rt::GameObject& perks,
                     rt::Vec2 barCentre, float barWidth);
void buildBonusWheel(rt::World& w, rt::GameObject& root, rt::GameObject& topBar, rt::Vec2 buttonAt);
