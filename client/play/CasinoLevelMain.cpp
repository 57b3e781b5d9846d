/*
 * Turns server replies into stored player values and into what the level screen shows. A spin
 * reply enters through OnSpinResponse, which stores level, ranks and experience and keeps the
 * reply in spinResponseLocal; the money waits there until onSpinEnd hands it to bookBalance. A
 * bonus reply is booked at once. The label methods read level, ranks and experience back from
 * UserPrefs, so a value has to be stored before it is shown. countRoutine_ and xpTween_ hold the
 * running balance count and bar movement, and a new run stops the one before it.
 */
#include "play/CasinoLevelMain.hpp"

#include <algorithm>

#include "format/NumberFormat.hpp"
#include "hubs/BonusCallbacks.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "net/Api.hpp"
#include "net/records/TextNumbers.hpp"
#include "platform/RewardedVideo.hpp"
#include "play/CountUp.hpp"
#include "play/IsClickedComponent.hpp"
#include "play/LevelUpDialogComponent.hpp"
#include "play/LevelUpDialogMainComponent.hpp"
#include "play/Methods.hpp"
#include "play/PlayServices.hpp"
#include "play/SlotsUIMain.hpp"
#include "play/TooltipComponent.hpp"
#include "play/UISlotEvents.hpp"
#include "rt/Log.hpp"
#include "rt/Scene.hpp"
#include "rt/SceneManager.hpp"
#include "rt/WhileAlive.hpp"
#include "rt/World.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/Material.hpp"
#include "rt/ui/SpriteRenderer.hpp"
#include "state/UserPrefs.hpp"

namespace {

// Both amounts become floats before the division, since an integer division would give 0 for a
// part below the whole: share(250, 1000) is 0.25. The result is not clamped, so a part above the
// whole gives more than 1.
float share(std::int64_t part, std::int64_t whole) {
  // An experience total of 0 (a player state without one) shows an empty bar, not a NaN fill.
  return whole > 0 ? float(part) / float(whole) : 0.0f;
}

}  // namespace

// Gives null when no world is current or when the world holds no such component, so callers have
// to test the result.
CasinoLevelMain* CasinoLevelMain::find() {
  rt::World* world = rt::World::current();
  return world != nullptr ? world->findObjectOfType<CasinoLevelMain>() : nullptr;
}

// ---- lifecycle ----------------------------------------------------------------------------

void CasinoLevelMain::awake() {
  using G = GlobalCallbacks;
  using H = SlotUICallbacks;
  // The handlers capture this, so their connections are collected in bag_, which onDestroy clears
  // before the component goes away.
  bag_ += G::UI_OnShowLoadedAd.set([this](const G::CompletionAction& cb) { showLoadedAd(cb); });
  bag_ += G::UI_OnShowShopDialog.set([this] { showShopDialog(); });
  bag_ += H::Slot_OnBuyFreeSpinsClick.connect([this] { OnBuyFreeSpinsClick(); });
  // Of the event's arguments just the model is passed on. The balance comes from
  // spinResponseLocal, not from the reply that the event carries as its last argument.
  bag_ += H::Slot_OnSpinEnd.connect([this](std::int64_t, std::int32_t, const std::shared_ptr<HandleSlotDataModel>& m,
                                           const H::WinnerLines&, const H::WinnersAllLines*, bool, std::int64_t, bool,
                                           bool, bool, const H::Action&, const SpinResponse*) { onSpinEnd(m); });
  bag_ += G::Slot_OnSpinResponse.set([this](const SpinResponse& r) { OnSpinResponse(r); });
  bag_ += G::UI_OnSpinResponseBonus.set([this](const SpinResponse& r) { OnSpinResponseBonus(r); });
  bag_ += G::Slot_OnAddCoins.set([this](std::int64_t coins) { addCoins(coins); });
  bag_ += G::Slot_OnAddCoinsGoTo.connect([this](std::int64_t coins) { addCoinsGoTo(coins); });
  bag_ += G::Slot_UpdateTotalMoney.connect([this](std::int64_t total, bool show) { updateTotalMoney(total, show); });
  bag_ += H::Slot_OnLevelUp.connect([this](const SpinResponse& r) { OnLevelUp(r); });
  bag_ += BonusCallbacks::Bonus_OnCardSelect.connect(
      [this](const std::string& type, const std::vector<std::int32_t>& cards) { OnCardSelect(type, cards); });
  bag_ += G::Global_InteractableCanvas.connect(
      [this](CanvasType::Type t, CanvasType::State s) { onInteractableCanvas(t, s); });
  if (auto* back = backButton.get()) bag_ += back->onClick.connect([this] { onBackClick(); });
  // Comes after the connections above, so whatever this announcement sets off already finds the
  // handlers in place.
  SlotUICallbacks::SetOnPreloadData("CasinoLobbyLevel");
}

// Fills the display from the stored values, so the screen shows a balance, level and bar before
// the first reply arrives.
void CasinoLevelMain::start() {
  if (PlayServices::initAds) PlayServices::initAds();
  // Hidden first and shown again below for the two named scenes; in other scenes the button stays
  // hidden.
  if (auto* back = backButton.get()) back->gameObject().setActive(false);
  setMoney(textnum::toInt64(UserPrefs::Money.get()));
  setLevel();
  setRankText();
  setRankGlobalText();
  const rt::Scene* active = world().scenes().activeScene();
  if (active != nullptr && (active->name() == "JadeCodex" || active->name() == "CasinoRoulette")) {
    if (auto* back = backButton.get()) back->gameObject().setActive(true);
  }
  // In a slot a failed request leaves the player where they are: the spin that failed has ended,
  // and the retry reads the balance the server really holds (it may have booked the spin).
  if (active != nullptr && active->name() == "JadeCodex") {
    // Without a kept reply onSpinEnd returns early. Otherwise the end of the failed spin would
    // book the reply of the spin before it once more.
    bag_ += Api::SpinFailedHook.connect([this] { spinResponseLocal.reset(); });
    // The retry also reads the slot's state again after a failed spin report (the engine may have
    // gone on in a series the server never booked, or the server booked a spin whose answer was lost).
    bag_ += Api::AlertDialogRetryHook.set([this] {
      readPlayerStateAgain();
      if (SlotsUIMain* ui = SlotsUIMain::find()) ui->readSlotStateAgain();
    });
  }
  // The 0 stands for the previous level's total, which setExp reads just on a level-up; this call
  // passes levelUp as false.
  setExp(textnum::toInt64(UserPrefs::BeforeExp.get()), textnum::toInt64(UserPrefs::CurrentExp.get()),
         textnum::toInt64(UserPrefs::TotalExp.get()), 0, false, false);
}

// The tween and the connected handlers call back into this object, so both are ended here.
void CasinoLevelMain::onDestroy() {
  xpTween_.kill();
  bag_.clear();
}

// ---- display ------------------------------------------------------------------------------

void CasinoLevelMain::setMoney(std::int64_t money) {
  // Changes the text and leaves UserPrefs::Money alone, so a count-up can show amounts in between
  // while the stored balance is already final. addCoinsGoTo parses this text back into a number: a
  // change of format here has to be matched there.
  if (auto* t = moneyText.get()) t->setText(NumberFormat::zeroGroupedRank(money, UserPrefs::Rank.get()));
}

void CasinoLevelMain::setLevel() {
  if (auto* t = levelText.get()) {
    // The experience values are stored as text. With a TotalExp of 1000 and a CurrentExp of 250
    // the tooltip says 750 xp. Store both before calling setLevel, or the tooltip shows the old
    // distance.
    const std::int64_t needed = textnum::toInt64(UserPrefs::TotalExp.get()) - textnum::toInt64(UserPrefs::CurrentExp.get());
    if (auto* tip = t->getComponent<TooltipComponent>()) {
      tip->displayText = "You need " + NumberFormat::n0(needed) + " xp until the next level";
      tip->setValues();
    }
    t->setText(std::to_string(UserPrefs::Level.get()));
  }
}

void CasinoLevelMain::setRankText() {
  if (auto* t = rankText.get()) t->setText(UserPrefs::Rank.get());
}

void CasinoLevelMain::setRankGlobalText() {
  if (auto* t = rankGlobalText.get()) t->setText(UserPrefs::RankGlobal.get());
}

// Looks for an Image first and for a SpriteRenderer second, the same order as expFill, so both
// work on the same material.
void CasinoLevelMain::setFill(float v) {
  rt::GameObject* bar = xpBar.object();
  if (bar == nullptr) return;
  std::shared_ptr<rt::Material> material;
  if (auto* image = bar->getComponent<rt::Image>()) {
    // A bar without a material gets one at its first fill; without it there would be nothing to
    // hold "_Fill".
    if (!image->material()) image->setMaterial(std::make_shared<rt::Material>("xpFill"));
    material = image->material();
  } else if (auto* sprite = bar->getComponent<rt::SpriteRenderer>()) {
    if (!sprite->material()) sprite->setMaterial(std::make_shared<rt::Material>("xpFill"));
    material = sprite->material();
  }
  if (material) material->setFloat("_Fill", v);
}

// Reads without creating anything: a missing bar, or one that has no material yet, counts as
// empty.
float CasinoLevelMain::expFill() const {
  rt::GameObject* bar = xpBar.object();
  if (bar == nullptr) return 0.0f;
  if (auto* image = bar->getComponent<rt::Image>(); image != nullptr && image->material())
    return image->material()->getFloat("_Fill");
  if (auto* sprite = bar->getComponent<rt::SpriteRenderer>(); sprite != nullptr && sprite->material())
    return sprite->material()->getFloat("_Fill");
  return 0.0f;
}

// Moves the bar in one run, or in two on a level-up. With before 900, current 50, total 2000 and
// exp_total_before 1000, a level-up first runs from 0.9 to 1.0; its completion then calls setExp
// again with before 0, which runs from 0 to 0.025. The second call passes levelUp as false, so the
// chain ends there, and afterLevelUp as true, so listeners can tell the two runs apart.
void CasinoLevelMain::setExp(std::int64_t before, std::int64_t current, std::int64_t total,
                             std::int64_t exp_total_before, bool levelUp, bool afterLevelUp) {
  // On a level-up the old experience belongs to the old level, so it is measured against that
  // level's total, not the new one.
  const float start = share(before, levelUp ? exp_total_before : total);
  const float end = levelUp ? 1.0f : share(current, total);
  setFill(start);
  // A tween still running would keep writing "_Fill" and announcing progress beside the new one.
  xpTween_.kill();
  xpTween_ = world().tweens().value(start, end, 1.0, [this, start, levelUp, afterLevelUp](float v) {
    // Progress goes out as a percentage, the scale of percent_exp_needed in
    // LevelBuffToCatchComponent. The first value stays the start of the run throughout, which lets
    // a listener see whether this run crossed a threshold or began beyond it.
    GlobalCallbacks::SetOnLevelProgress(start * 100.0f, v * 100.0f, levelUp, afterLevelUp);
    setFill(v);
  });
  xpTween_.setTarget(gameObject());
  if (levelUp) {
    xpTween_.setOnComplete([this, current, total, exp_total_before] {
      setExp(0, current, total, exp_total_before, false, true);
    });
  }
}

// ---- balance ------------------------------------------------------------------------------

// Both in integers (CountUp::between): a float of the amounts would round them to 24 bits.
std::int64_t CasinoLevelMain::lerp_long(std::int64_t a, std::int64_t b, float f) { return CountUp::between(a, b, f); }

std::int64_t CasinoLevelMain::longLerp(std::int64_t p1, std::int64_t p2, float fraction) {
  return CountUp::between(p1, p2, fraction);
}

// Stops the running count first, so that two routines do not write the text in turn. On an
// inactive object no count starts; the stored balance does not depend on it.
void CasinoLevelMain::startCountTo(std::int64_t score, std::int64_t target, bool isFromSpin) {
  stopRoutine(countRoutine_);
  if (gameObject().activeInHierarchy()) countRoutine_ = startRoutine(CountTo(score, target, isFromSpin));
}

// The coin effect plays for amounts that do not come from a spin, and just when the balance does
// not fall.
rt::Routine CasinoLevelMain::CountTo(std::int64_t score, std::int64_t target, bool isFromSpin) {
  if (!isFromSpin && target >= score) {
    if (auto* coins = coinCollect.get()) {
      coins->gameObject().setActive(true);
      coins->play();
    }
  }
  float timer = 0.0f;
  // Counting from 1000 to 2000 over 0.5 s, the first pass shows 1000 and the pass at 0.125 s shows
  // 1250. A duration of 0 skips the loop, so the division by it is not reached.
  while (timer < moneyCountDuration) {
    setMoney(lerp_long(score, target, timer / moneyCountDuration));
    co_await rt::frames(1);
    timer += world().deltaTime();
  }
  // The last pass of the loop still lies before the end of the duration, so the exact target has
  // to be set here.
  setMoney(target);
}

// Works from the stored balance, not from the shown one, which may be in the middle of a count.
// The new balance is stored at once and the display follows.
void CasinoLevelMain::addCoins(std::int64_t coinsToAdd) {
  const std::int64_t old = textnum::toInt64(UserPrefs::Money.get());
  const std::int64_t now = old + coinsToAdd;
  UserPrefs::Money.set(std::to_string(now));
  startCountTo(old, now, false);
}

// Takes the amount to arrive at, not the amount to add. With "1,200" before the rank and an
// argument of 1500, the commas go, 1200 is read and addCoins gets 300. The stored balance reaches
// 1500 provided it equals the shown one.
void CasinoLevelMain::addCoinsGoTo(std::int64_t coinsToAdd) {
  std::string shown = moneyText ? moneyText.get()->text() : std::string();
  std::erase(shown, ',');
  // The shown text ends with ".<rank>": only the leading digits are the amount.
  const auto digits = shown.find_first_not_of("-0123456789");
  // If the text has no rank, digits is npos and substr keeps the whole text.
  addCoins(coinsToAdd - textnum::toInt64(shown.substr(0, digits)));
}

// Shows the total at once without counting and does not store it.
void CasinoLevelMain::updateTotalMoney(std::int64_t totalMoney, bool showCoinsCollectAnimation) {
  if (showCoinsCollectAnimation) {
    if (auto* coins = coinCollect.get()) {
      coins->gameObject().setActive(true);
      coins->play();
    }
  }
  setMoney(totalMoney);
}

// ---- replies ------------------------------------------------------------------------------

void CasinoLevelMain::applyExperience(const SpinResponse& reply) {
  const auto& user = reply.data.spin.userData;
  // start() draws the bar from these three values when the screen loads. The previous level's
  // total is not stored; it is passed straight to setExp for the run of this reply.
  UserPrefs::BeforeExp.set(user.experience_before);
  UserPrefs::CurrentExp.set(user.experience);
  UserPrefs::TotalExp.set(user.experience_total);
  setExp(textnum::toInt64(user.experience_before), textnum::toInt64(user.experience),
         textnum::toInt64(user.experience_total), textnum::toInt64(user.experience_total_before),
         reply.data.spin.levelData.levelUp, false);
}

// Leaves the money alone: the balance is booked from the kept reply when the spin ends.
void CasinoLevelMain::OnSpinResponse(const SpinResponse& spinResponse) {
  spinResponseLocal = spinResponse;
  const SpinResponse& reply = *spinResponseLocal;
  const auto& user = reply.data.spin.userData;
  UserPrefs::Level.set(user.level);
  UserPrefs::Rank.set(user.rank);
  UserPrefs::RankGlobal.set(user.rank_global);
  // A level-up can bring a new rank: the labels follow the stored texts at once.
  setRankText();
  setRankGlobalText();
  UISlotEvents::onAfterApiResponseSpin(reply);
  applyExperience(reply);
  // Comes last, so a listener finds the new level, ranks and experience already stored.
  SlotUICallbacks::SetOnEnableSpinButton();
}

void CasinoLevelMain::OnSpinResponseBonus(const SpinResponse& spinResponse) {
  spinResponseLocal = spinResponse;
  const SpinResponse& reply = *spinResponseLocal;
  const auto& user = reply.data.spin.userData;
  UserPrefs::Level.set(user.level);
  UserPrefs::Rank.set(user.rank);
  UserPrefs::RankGlobal.set(user.rank_global);
  UserPrefs::Money.set(user.money);
  setRankText();
  setRankGlobalText();
  UISlotEvents::onAfterApiResponseSpin(reply);
  addCoins(textnum::toInt64(user.money));
  applyExperience(reply);
  // Booked here without waiting for a spin end. It has to stay last: it stores the reply's balance
  // with its extra coins and replaces any count already running.
  bookBalance(reply);
}

// While the model asks for the current free spin to be animated nothing is booked, and the kept
// reply waits for a later spin end. A null model counts as an ordinary spin.
void CasinoLevelMain::onSpinEnd(const std::shared_ptr<HandleSlotDataModel>& model) {
  if ((model && model->animateCurrentFreeSpin) || !spinResponseLocal) return;
  bookBalance(*spinResponseLocal);
}

// Works out the final balance from the reply alone, so booking the same reply twice stores the
// same amount. With money_before 1000, money 1500, a "level" entry of 200 and a "buff" entry of
// 50, it stores 1750 and counts from 1000 to 1750.
void CasinoLevelMain::bookBalance(const SpinResponse& reply) {
  const auto& user = reply.data.spin.userData;
  // Cleared first, because a reply without such an entry would otherwise add the coins of an
  // earlier one again.
  UserPrefs::LevelMoneyAdd.set("");
  UserPrefs::BuffMoneyAdd.set("");
  // The reply records always carry the list; an empty one adds nothing.
  if (reply.data.spin.levelData.levelUp) GlobalCallbacks::SetOnLevelUpData(reply);
  for (const auto& add : user.money_to_add) {
    if (add.type == "level") UserPrefs::LevelMoneyAdd.set(std::to_string(add.coins));
    if (add.type == "buff") UserPrefs::BuffMoneyAdd.set(std::to_string(add.coins));
  }
  const std::int64_t from = textnum::toInt64(user.money_before);
  UserPrefs::Money.set(user.money);
  std::int64_t to = textnum::toInt64(UserPrefs::Money.get());
  if (const auto buff = UserPrefs::BuffMoneyAdd.get(); !buff.empty()) to += textnum::toInt64(buff);
  if (const auto level = UserPrefs::LevelMoneyAdd.get(); !level.empty()) to += textnum::toInt64(level);
  UserPrefs::Money.set(std::to_string(to));
  // A reply without bonus data counts as a plain spin, which keeps the coin effect of CountTo off.
  startCountTo(from, to, reply.data.spin.bonusData.empty());
  setLevel();
}

// The answer can arrive after this screen has gone, so the handler is tied to the component's life
// through whileAlive.
void CasinoLevelMain::readPlayerStateAgain() {
  Api::onEnterLevelLoadData(
      rt::whileAlive(*this, [](CasinoLevelMain& me, const SpinResponse& reply) { me.applyPlayerState(reply); }));
}

// A reply without success or without a money value changes nothing, so the stored balance and the
// display stay as they were. The experience bar is not part of this update.
void CasinoLevelMain::applyPlayerState(const SpinResponse& reply) {
  const auto& user = reply.data.spin.userData;
  if (reply.status != Api::STATUS_SUCCESS || user.money.empty()) {
    rt::logWarning("level screen: the player state could not be read again (status " + reply.status + ")");
    return;
  }
  // A count still running would write its next amount over the balance just read.
  stopRoutine(countRoutine_);
  UserPrefs::Money.set(user.money);
  UserPrefs::Level.set(user.level);
  UserPrefs::Rank.set(user.rank);
  UserPrefs::RankGlobal.set(user.rank_global);
  setMoney(textnum::toInt64(user.money));
  setLevel();
  setRankText();
  setRankGlobalText();
  UISlotEvents::enoughMoney();
  rt::log("level screen: balance read again from the server: " + user.money);
}

// Shows the dialog when LevelUpSettings is 1 and calls its hide() otherwise. In both cases the
// method returns without announcing a slot data change itself.
void CasinoLevelMain::OnLevelUp(const SpinResponse&) {
  rt::GameObject* dialogObject = levelUpDialog.object();
  const bool showIt = UserPrefs::LevelUpSettings.get() == 1;
  // The scene carries one of the two dialogs.
  if (auto* dialog = dialogObject != nullptr ? dialogObject->getComponent<LevelUpDialogMainComponent>() : nullptr) {
    showIt ? dialog->show() : dialog->hide();
    return;
  }
  if (auto* dialog = dialogObject != nullptr ? dialogObject->getComponent<LevelUpDialogComponent>() : nullptr) {
    showIt ? dialog->show() : dialog->hide();
    return;
  }
  // Without a dialog the spin cycle still has to go on.
  SlotUICallbacks::SetOnSlotDataChange();
}

// ---- entry points -------------------------------------------------------------------------

void CasinoLevelMain::showLoadedAd(const std::function<void(bool)>& callback) {
  if (PlayServices::rewardedVideo == nullptr) {
    rt::logWarning("CasinoLevelMain: no rewarded video service");
    // The caller still gets an answer, so it is not left waiting for a video that cannot play.
    if (callback) callback(false);
    return;
  }
  PlayServices::rewardedVideo->play(callback);
}

void CasinoLevelMain::showShopDialog() {
  shopDialogMain.setActive(true);
  if (PlayServices::showShopDialog)
    PlayServices::showShopDialog(shopDialogMain.object());
  else
    rt::logWarning("CasinoLevelMain: no shop dialog installed");
}

// With a toggle on the button the first click leaves the scene and a second one, arriving as
// false, is ignored. Without a toggle each click counts.
void CasinoLevelMain::onBackClick() {
  rt::GameObject* back = backButton.object();
  auto* toggle = back != nullptr ? back->getComponent<IsClickedComponent>() : nullptr;
  if (toggle == nullptr) {
    onBackButtonClick(true);
    return;
  }
  toggle->onClick([this](bool isClicked) { onBackButtonClick(isClicked); });
}

void CasinoLevelMain::onBackButtonClick(bool isClicked) {
  if (!isClicked) return;
  // Hidden before the load starts, so the button cannot be pressed again while the scene changes.
  if (auto* back = backButton.get()) back->gameObject().setActive(false);
  if (PlayServices::loadScene)
    PlayServices::loadScene("CasinoLobby");
  else
    world().scenes().loadScene("CasinoLobby");
}

// Bonus type "1" needs at least one card; other types need exactly three, so two or four keep the
// button off.
void CasinoLevelMain::OnCardSelect(const std::string& bonusType, const std::vector<std::int32_t>& selectedCards) {
  const bool ready = bonusType == "1" ? !selectedCards.empty() : selectedCards.size() == 3;
  if (auto* b = bonusCollectButton.get()) b->setInteractable(ready);
}

void CasinoLevelMain::onInteractableCanvas(CanvasType::Type canvasType, CanvasType::State canvasState) {
  using T = CanvasType::Type;
  // A state other than Active is treated as closing. MasterDialog gets the opposite value in each
  // case below, so the layer under a dialog is locked while it is open and usable again
  // afterwards.
  const bool opened = canvasState == CanvasType::State::Active;
  switch (canvasType) {
    case T::Dialog_Tickets:
    case T::Dialog_Bonus:
    case T::Dialog_Messages:
    case T::Dialog_Paytable:
      Methods::setInteractable(SettingsDialog.get(), false);
      Methods::setInteractable(MasterDialog.get(), !opened);
      Methods::setInteractable(ShopDialog.get(), false);
      break;
    case T::Dialog_Settings:
      Methods::setInteractable(SettingsDialog.get(), opened);
      Methods::setInteractable(MasterDialog.get(), !opened);
      Methods::setInteractable(ShopDialog.get(), false);
      break;
    case T::Dialog_Shop:
      Methods::setInteractable(SettingsDialog.get(), false);
      Methods::setInteractable(MasterDialog.get(), !opened);
      Methods::setInteractable(ShopDialog.get(), opened);
      break;
    case T::Dialog_LevelUp:
      Methods::setInteractable(SettingsDialog.get(), false);
      Methods::setInteractable(MasterDialog.get(), !opened);
      Methods::setInteractable(LevelDialog.get(), true);
      Methods::setInteractable(ShopDialog.get(), false);
      break;
    default:
      break;
  }
}
