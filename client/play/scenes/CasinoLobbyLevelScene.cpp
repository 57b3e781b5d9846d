// "CasinoLobbyLevel": the top bar beside every slot and the roulette table (back, level with its
// tooltip, experience bar with the buff spots, ranks, balance with the coin burst, the bonus
// button, shop and video entries), the icons of buffs in force, the sliding level panel, the
// level-up dialog and the bonus wheel.
#include <string>

#include "hubs/GlobalCallbacks.hpp"
#include "play/CasinoLevelMain.hpp"
#include "play/EventSystem2DRaycast.hpp"
#include "play/IsClickedComponent.hpp"
#include "play/LevelToggleComponent.hpp"
#include "play/LevelUpDialogMainComponent.hpp"
#include "play/SettingsDialogMainComponent.hpp"
#include "play/TooltipComponent.hpp"
#include "play/scenes/LevelScreenParts.hpp"
#include "play/scenes/PlayScenes.hpp"
#include "play/scenes/SceneKit.hpp"
#include "rt/Log.hpp"
#include "rt/Scene.hpp"
#include "rt/ui/Canvas.hpp"
#include "rt/ui/CanvasGroup.hpp"
#include "rt/ui/Material.hpp"
#include "rt/ui/ParticleSystem.hpp"
#include "rt/ui/RectTransform.hpp"
#include "rt/ui/Collider2D.hpp"

using namespace playscene;

// Builds the object tree of the level screen and then links it to CasinoLevelMain. The bar's
// elements hang under MasterDialog, while the settings, shop and level-up dialogs each get a
// canvas of their own directly under the root. Canvas order decides what covers what: 20 for the
// root, 30 for these dialogs, 40 for the tooltip. buildLevelBuffs and buildBonusWheel add their
// parts midway and need the wrapper, perks and bar made before them. Several press handlers keep
// an object id and look it up at each press, so a null result makes the press do nothing.
void buildCasinoLobbyLevel(rt::Scene& scene) {
  rt::World& w = scene.world();
  rt::GameObject& root = scene.createObject("CanvasCasinoLobbyLevel");
  root.addComponent<rt::Canvas>("UI", 20);
  auto& level = root.addComponent<CasinoLevelMain>();

  rt::GameObject& master = w.createObject("MasterDialog", &root);
  master.addComponent<rt::CanvasGroup>();
  image(w, "TopBar", &master, {0, 320}, {1280, 80}, art::stylePicture("bar-top", rt::Sprite::rect("TopBar", kBar)));

  rt::GameObject& back = button(w, "BackButton", &master, {-590, 320}, {80, 56}, "<", kButton, false, 30);
  back.addComponent<IsClickedComponent>();

  // ---- the sliding level panel: level, experience and ranks ----
  rt::GameObject& wrapper = w.createObject("LevelWrapper", &master);
  // Children of the wrapper are placed relative to it: the badge at x -150 appears at -480 on the
  // screen, and all of them move when the panel slides.
  wrapper.setLocalPosition({-330, 320, 0});
  rt::GameObject& levelBadge = image(w, "LevelBadge", &wrapper, {-150, 0}, {64, 64},
                                     art::buttonPicture(rt::Sprite::circle("LevelBadge", rt::Color::rgba8(90, 60, 170)), true), true);
  rt::GameObject& levelText = text(w, "LevelText", &levelBadge, {0, 0}, {64, 40}, "1", 26, kText, true);
  // The tooltip component sits on the number and not on the badge, so its placement is worked out
  // from the number's 64 by 40 rectangle.
  auto& tooltip = levelText.addComponent<TooltipComponent>();
  tooltip.type = TooltipType::State::Level;
  // The tooltip draws above the whole level screen, beside the level number.
  rt::GameObject& tip = w.createObject("TooltipWrapper", &levelText);
  tip.addComponent<rt::RectTransform>(rt::Vec2{330, 34});
  tip.addComponent<rt::Canvas>("UI", 40);
  // "TooltipWrapper", "Tooltip", "background" and "text" are names the tooltip component looks its
  // parts up by; a renamed object would not be found.
  rt::GameObject& tipInner = w.createObject("Tooltip", &tip);
  image(w, "background", &tipInner, {0, 0}, {330, 34}, rt::Sprite::panel("Tooltip", rt::Color::rgba8(50, 40, 90)));
  text(w, "text", &tipInner, {0, 0}, {316, 30}, "", 15, kText);
  tip.setActive(false);
  // The level badge is a world-space element of the level kind: a press opens the tooltip.
  levelBadge.addComponent<rt::Collider2D>(rt::Collider2D::circle(32));
  // The badge takes the press, but the tooltip belongs to the number on it. The collider's radius
  // of 32 is half the badge's size of 64 and has to follow it.
  auto& badgePress = levelBadge.addComponent<EventSystem2DRaycast>();
  badgePress.localComponentType = ComponentType::Type::XP_Level;
  const rt::ObjectId levelTextId = levelText.id();
  // The world is captured by reference and must outlive this callback. The component is used
  // without a null test, which relies on it staying attached to the number.
  badgePress.callback = [&w, levelTextId] {
    if (rt::GameObject* o = w.get(levelTextId)) o->getComponent<TooltipComponent>()->onClick();
  };
  image(w, "XpBarBack", &wrapper, {20, 8}, {250, 22}, art::stylePicture("xp-track", rt::Sprite::rect("XpBarBack", rt::Color::rgba8(40, 30, 70))));
  // The fill has the same centre and size as the track behind it; move or resize both together.
  rt::GameObject& xp = image(w, "XpBar", &wrapper, {20, 8}, {250, 22},
                             art::stylePicture("xp-fill", rt::Sprite::rect("XpBar", rt::Color::rgba8(90, 220, 120))));
  // The fill gets a newly made material of its own, so changing it does not affect other images.
  xp.getComponent<rt::Image>()->setMaterial(std::make_shared<rt::Material>("xpFill"));
  rt::GameObject& rank = text(w, "RankText", &wrapper, {-40, -20}, {160, 24}, "", 16, kDim, true);
  rt::GameObject& rankGlobal = text(w, "RankGlobalText", &wrapper, {90, -20}, {140, 24}, "", 16, kDim, true);

  rt::GameObject& perks = w.createObject("CurrentPerks", &master);  // the level buffs mount here
  perks.setLocalPosition({-40, 320, 0});
  rt::GameObject& toggle = button(w, "LevelToggleButton", &master, {-110, 320}, {32, 56}, "<", kButton, false, 20);
  auto& slide = root.addComponent<LevelToggleComponent>();
  // The "On" positions repeat the places where the three objects were created (-330, -110 and
  // -40). Change them together, or the panel would come back to a different place than it started
  // from.
  slide.toggleButton = toggle;
  slide.LevelWrapper = wrapper;
  slide.CurrentPerks = perks;
  slide.LevelWrapperToggleOnPositionX = -330;
  // The bar ends 145 to the right of the wrapper's centre (20 + 250 / 2), so at -800 its right end
  // lies at -655, past the screen edge at -640.
  slide.LevelWrapperToggleOffPositionX = -800;  // the bar's right end just off the screen
  slide.buttonToggleOnPositionX = -110;
  // The button and the perks both move left by 430, from -110 to -540 and from -40 to -470, which
  // keeps the distance of 70 between them.
  slide.buttonToggleOffPositionX = -540;
  slide.currentPerksToggleOnPositionX = -40;
  slide.currentPerskToggleOffPositionX = -470;

  // ---- balance and entries ----
  image(w, "CoinIcon", &master, {80, 320}, {40, 40}, art::stylePicture("coin", rt::Sprite::circle("Coin", kGold, "$")));
  // The label spans x 110 to 380: it starts 10 after the coin icon's right edge at 100 and ends
  // just before the settings button, which begins at 382.
  rt::GameObject& money = text(w, "MoneyText", &master, {245, 320}, {270, 44}, "00", 26, kGold, true);
  money.getComponent<rt::Text>()->setAlignment(rt::TextAlign::MiddleLeft);  // grows away from the coin
  rt::GameObject& coins = w.createObject("CoinCollect", &master);
  // Same place as the coin icon, so that the burst comes out of the coin.
  coins.setLocalPosition({80, 320, 0});
  rt::ParticleSettings ps;
  // All 40 particles belong to the burst; the rate of 0 adds no steady stream.
  ps.burst = 40;
  ps.rate = 0;
  ps.lifetime = 1.2f;
  ps.speed = 240;
  ps.size = 9;
  ps.color = kGold;
  ps.seed = 11;
  coins.addComponent<rt::ParticleSystem>(ps).setSortingOrder(30);

  // The centre {20, 8} and the width 250 repeat those of XpBar, and the buff spots are spread
  // along them. If the bar changes and these do not, the spots no longer match its percentages.
  buildLevelBuffs(w, root, wrapper, perks, {20, 8}, 250);
  buildBonusWheel(w, root, master, {300, 250});  // below the bar: between the lobby's title and inbox, above the reels

  rt::GameObject& shop = button(w, "ShopButton", &master, {475, 320}, {100, 56}, "SHOP", rt::Color::rgba8(40, 110, 90));
  onClick(shop, [] { GlobalCallbacks::SetOnShowShopDialog(); });
  rt::GameObject& video = button(w, "VideoButton", &master, {585, 320}, {100, 56}, "VIDEO", rt::Color::rgba8(150, 70, 40));
  onClick(video, [] {
    GlobalCallbacks::SetOnShowLoadedAd([](bool watched) { rt::log(watched ? "rewarded video watched" : "rewarded video not watched"); });
  });

  // ---- dialog layers ----
  // The dialogs draw above the bar, and above the lobby's dimming layer ("UI" 25) beside it.
  rt::GameObject& settings = w.createObject("SettingsDialog", &root);
  settings.addComponent<rt::Canvas>("UI", 30);
  settings.addComponent<rt::CanvasGroup>(1.0f, false, false);
  // The dialog is built before its button, because the handler below needs the id of the object
  // that carries the component. That object is asked of the returned component and is not assumed
  // to be the layer.
  SettingsDialogMainComponent& settingsDialog = buildSettingsDialogMain(settings);
  rt::GameObject& gear = button(w, "SettingsButton", &master, {402, 320}, {40, 40}, "\u2699", kButton, true, 26);
  const rt::ObjectId settingsId = settingsDialog.gameObject().id();
  onClick(gear, [&w, settingsId] {
    if (rt::GameObject* o = w.get(settingsId)) o->getComponent<SettingsDialogMainComponent>()->settingsClick();
  });
  rt::GameObject& shopLayer = w.createObject("ShopDialog", &root);
  shopLayer.addComponent<rt::Canvas>("UI", 30);
  shopLayer.addComponent<rt::CanvasGroup>(1.0f, false, false);
  rt::GameObject& shopDialog = w.createObject("ShopDialogMain", &shopLayer);
  // Only the inner object is switched off; the layer around it stays active. The controller gets a
  // link to each of the two.
  shopDialog.setActive(false);
  rt::GameObject& bonusCollect = button(w, "BonusCollectButton", &root, {0, -200}, {180, 56}, "COLLECT");
  bonusCollect.setActive(false);

  rt::GameObject& levelLayer = w.createObject("LevelDialog", &root);
  levelLayer.addComponent<rt::Canvas>("UI", 30);
  levelLayer.addComponent<rt::CanvasGroup>();
  rt::GameObject& dialogObject = image(w, "LevelUpDialog", &levelLayer, {0, 0}, {620, 460},
                                       rt::Sprite::panel("LevelUpDialog", kPanel, "LEVEL UP"), true);
  // The dialog is hidden by a scale of zero in x and y and stays active, unlike the shop dialog,
  // which is deactivated. Showing it therefore means restoring the scale.
  dialogObject.setLocalScale({0, 0, 1});
  auto& dialog = dialogObject.addComponent<LevelUpDialogMainComponent>();
  rt::GameObject& got = text(w, "LevelUpGot", &dialogObject, {0, 138}, {560, 28}, "NEW LEVEL", 22, kDim, true);
  dialog.levelUpGot = got;
  dialog.levelUpValue = text(w, "LevelUpValue", &dialogObject, {0, 94}, {560, 60}, "LEVEL 1", 48, kGold, true);
  dialog.levelUpMultipleLevelsValue = text(w, "LevelUpMultipleLevelsValue", &dialogObject, {0, 50}, {560, 30}, "", 22);
  dialog.moneyValue = text(w, "LevelUpMoneyValue", &dialogObject, {0, 5}, {560, 44}, "", 32, kText, true);
  dialog.rankUpGot = text(w, "RankUpGot", &dialogObject, {0, -40}, {560, 26}, "NEW RANK", 20, kDim, true);
  dialog.rankUpValue = text(w, "RankUpValue", &dialogObject, {0, -70}, {560, 30}, "", 22);
  // From here the texts stand in two columns: centres at -140 and 140 with a width of 260 cover
  // -270 to -10 and 10 to 270, inside the panel's 620.
  dialog.rankUpMultipleValues = text(w, "RankUpMultipleValues", &dialogObject, {-140, -100}, {260, 26}, "", 18);
  dialog.rankUpGlobalMultipleValues =
      text(w, "RankUpGlobalMultipleValues", &dialogObject, {140, -100}, {260, 26}, "", 18);
  dialog.unlockBuff = text(w, "UnlockBuff", &dialogObject, {-140, -135}, {260, 26}, "NEW BUFF UNLOCKED", 16, kGold);
  dialog.unlockSlots = text(w, "UnlockSlots", &dialogObject, {140, -135}, {260, 26}, "NEW SLOT UNLOCKED", 16, kGold);
  rt::GameObject& exit = button(w, "LevelUpExitButton", &dialogObject, {-110, -188}, {180, 50}, "COLLECT");
  rt::GameObject& share = button(w, "LevelUpShareButton", &dialogObject, {110, -188}, {180, 50}, "SHARE",
                                 rt::Color::rgba8(50, 90, 170));
  // Both buttons share this id, taken from the object that carries LevelUpDialogMainComponent and
  // not from its layer.
  const rt::ObjectId dialogId = dialogObject.id();
  onClick(exit, [&w, dialogId] {
    if (rt::GameObject* o = w.get(dialogId)) o->getComponent<LevelUpDialogMainComponent>()->onExitClick();
  });
  onClick(share, [&w, dialogId] {
    if (rt::GameObject* o = w.get(dialogId)) o->getComponent<LevelUpDialogMainComponent>()->LevelUpShare();
  });

  // ---- the controller's links ----
  level.backButton = back;
  level.moneyText = money;
  level.levelText = levelText;
  level.rankText = rank;
  level.rankGlobalText = rankGlobal;
  level.xpBar = xp;
  level.bonusCollectButton = bonusCollect;
  level.coinCollect = coins;
  level.casinoLevelMainCanvas = root;
  // levelUpDialog is the scaled panel, while LevelDialog below is the canvas layer around it;
  // swapping them would scale or hide the wrong object.
  level.levelUpDialog = dialogObject;
  level.shopDialogMain = shopDialog;
  level.SettingsDialog = settings;
  level.MasterDialog = master;
  level.LevelDialog = levelLayer;
  level.ShopDialog = shopLayer;
}
