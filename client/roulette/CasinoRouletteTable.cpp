// CasinoRouletteMain, the player's side of the table: the chip ladder, placing chips on the
// selected spot's covered spots, clearing, sending, and the four panels.
#include <limits>
#include <string>

#include "format/NumberFormat.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "net/records/TextNumbers.hpp"
#include "roulette/CasinoRouletteMain.hpp"
#include "roulette/RouletteCallbacks.hpp"
#include "roulette/RouletteCurrentBetsComponent.hpp"
#include "roulette/RouletteData.hpp"
#include "roulette/RouletteHistoryWinNumberComponent.hpp"
#include "roulette/RouletteStatsDataComponent.hpp"
#include "roulette/RouletteTableChipComponent.hpp"
#include "rt/GameObject.hpp"
#include "rt/World.hpp"
#include "state/UserPrefs.hpp"

namespace {

// Reads the value back after storing it, and falls back to 10 if there is still nothing to read.
std::int64_t storedBet() {
  if (auto bet = UserPrefs::Bet.tryGet()) return *bet;
  // No bet stored yet: the smallest chip.
  UserPrefs::Bet.set(10);
  return UserPrefs::Bet.tryGet().value_or(10);
}

}  // namespace

void CasinoRouletteMain::setUpBetDisplay() {
  const std::int64_t bet = storedBet();
  // Nothing has been placed yet (the stored bet is the chip's value, not a placed amount).
  CurrentBet = 0;
  currentBetIndex = roulette::ladderIndexOf(bet);
  // An index outside the ladder shows the first entry; the stored bet is not rewritten.
  const std::int64_t shown =
      currentBetIndex >= 0 && currentBetIndex < std::int64_t(betAllowed.size()) ? betAllowed[std::size_t(currentBetIndex)]
                                                                                : betAllowed[0];
  if (rt::Text* t = currentBetTMP.get()) t->setText(NumberFormat::n0(shown));
}

// The type is 1 for a step up and 0 for a step down, as the two click handlers pass it. The step
// starts from a bet value, not from an index.
std::int64_t CasinoRouletteMain::getNextCurrentBetIndex(std::int64_t currentValue, std::int32_t type) const {
  return roulette::nextLadderIndex(currentValue, type);
}

// Steps from the stored bet rather than from currentBetIndex, and stores the result, because the
// next click and CalculateBet() both read the bet from there.
void CasinoRouletteMain::OnCurrentBetPlusClick() {
  currentBetIndex = getNextCurrentBetIndex(storedBet(), 1);
  const std::int64_t value = betAllowed[std::size_t(currentBetIndex)];
  if (rt::Text* t = currentBetTMP.get()) t->setText(NumberFormat::n0(value));
  UserPrefs::Bet.set(value);
}

void CasinoRouletteMain::OnCurrentBetMinusClick() {
  currentBetIndex = getNextCurrentBetIndex(storedBet(), 0);
  const std::int64_t value = betAllowed[std::size_t(currentBetIndex)];
  if (rt::Text* t = currentBetTMP.get()) t->setText(NumberFormat::n0(value));
  UserPrefs::Bet.set(value);
}

// Puts one covered spot's share of the chip on the table; OnPlaceBet() calls it once per spot.
// Integer division drops the remainder: a bet of 10 with a divisor of 4 gives 2 per spot, and with
// a divisor larger than 10 it gives 0 and places nothing.
void CasinoRouletteMain::CalculateBet(const RouletteTableChipComponent& selected,
                                      const RouletteTableChipComponent& toPlaceBetOn) {
  const std::int64_t per = storedBet() / roulette::splitDivisor(selected.Split);
  if (per <= 0) return;  // a share of nothing is no chip
  const std::int64_t balance = textnum::toInt64(UserPrefs::Money.get());
  // The balance has to cover what is already placed plus this share. With a balance of 100 and 90
  // placed, a share of 10 passes and 11 is refused. The test runs per spot, so a bet over several
  // spots can be placed in part when the money runs out midway.
  if (__int128(balance) < __int128(per) + CurrentBet) return;  // wide: a tampered bet cannot wrap
  // A new key starts at 0, so repeated chips on the same spot add up under one entry.
  RouletteData::currentRouletteData[toPlaceBetOn.betKey()] += per;
  CurrentBet += per;
}

// Spots are held as object ids and looked up on each click, so one that no longer exists is
// skipped. With no spot selected no chip is added, but the send button and the listeners are still
// refreshed.
void CasinoRouletteMain::OnPlaceBet() {
  rt::GameObject* selectedObject = world().get(RouletteData::SelectedPalceHolder);
  auto* selected = selectedObject != nullptr ? selectedObject->getComponent<RouletteTableChipComponent>() : nullptr;
  if (selected != nullptr) {
    for (rt::ObjectId id : selected->activePlaceHolders) {
      rt::GameObject* o = world().get(id);
      if (auto* spot = o != nullptr ? o->getComponent<RouletteTableChipComponent>() : nullptr)
        CalculateBet(*selected, *spot);
    }
  }
  if (rt::Button* send = SendBet.get()) send->setInteractable(!RouletteData::currentRouletteData.empty());
  // Listeners get a pointer to the live map, not a copy, and it is non-null even when the map is
  // empty.
  RouletteCallbacks::SetOnPlaceBet(&RouletteData::currentRouletteData);
}

void CasinoRouletteMain::OnClearClick() {
  RouletteData::currentRouletteData = {};
  RouletteCallbacks::SetOnPlaceBet(nullptr);
  if (rt::Button* send = SendBet.get()) send->setInteractable(false);
}

// The highlight is dropped whether or not there are chips; the check only keeps an empty bet from
// being sent.
void CasinoRouletteMain::OnSendBet() {
  CurrentBet = 0;
  RouletteCallbacks::SetOnChipPlaceHolderClick(nullptr);
  if (!RouletteData::currentRouletteData.empty()) SendBetData();
}

// The map is emptied before the signal, so a listener that reads it finds no chips.
void CasinoRouletteMain::ClearTable() {
  CurrentBet = 0;
  RouletteData::currentRouletteData.clear();
  RouletteCallbacks::SetOnClearTable();
}

// Raises the same signal as ClearTable() but leaves the chip map and CurrentBet untouched.
void CasinoRouletteMain::OnRoundEnd() { RouletteCallbacks::SetOnClearTable(); }

// ---- panels ----

void CasinoRouletteMain::clearRows(const SceneRef<>& parent) {
  if (rt::GameObject* p = parent.object())
    for (rt::GameObject* row : p->children()) row->destroy();
}

// The copy is activated explicitly, so the template itself can stay inactive in the scene. Returns
// null when the template or the parent is missing, and callers then skip that row.
rt::GameObject* CasinoRouletteMain::addRow(const SceneRef<>& templ, const SceneRef<>& parent) {
  rt::GameObject* original = templ.object();
  rt::GameObject* p = parent.object();
  if (original == nullptr || p == nullptr) return nullptr;
  rt::GameObject& row = world().instantiate(*original, p);
  row.setActive(true);
  return &row;
}

void CasinoRouletteMain::setHistoryData(const RouletteSendSocketData& data) {
  clearRows(historyWrapper);
  for (std::int32_t number : data.WinHistory)
    if (rt::GameObject* row = addRow(historyNumber, historyWrapper))
      if (auto* c = row->getComponent<RouletteHistoryWinNumberComponent>()) c->setData(number);
}

void CasinoRouletteMain::setTopUsersBets(const RouletteSendSocketData& data) {
  clearRows(topStatsBetParent);
  for (const auto& [id, user] : data.CurrentBetsUsersTop10HighestBet)
    if (rt::GameObject* row = addRow(topStatsItem, topStatsBetParent))
      if (auto* c = row->getComponent<RouletteStatsDataComponent>()) {
        // Both statistics panels share one row template, so isBet is set on each row, ahead of its
        // data, to tell stakes from wins.
        c->isBet = true;
        c->setData(user);
      }
}

void CasinoRouletteMain::setTopUsersWins(const RouletteSendSocketData& data) {
  clearRows(topStatsWinParent);
  for (const auto& [id, user] : data.CurrentBetsUsersTop10Winners)
    if (rt::GameObject* row = addRow(topStatsItem, topStatsWinParent))
      if (auto* c = row->getComponent<RouletteStatsDataComponent>()) {
        c->isBet = false;
        c->setData(user);
      }
}

// Books the stake, then rebuilds the panel from oldRouletteData, not from the message. The rows
// are therefore the chips of the last successful send, and the panel is empty if nothing was sent
// this round.
void CasinoRouletteMain::setCurrentUserData(const RouletteSendSocketData& data) {
  userCurrentBetData(data, true);
  clearRows(currentBetWrapper);
  for (const auto& [key, amount] : RouletteData::oldRouletteData)
    if (rt::GameObject* row = addRow(currentBetItem, currentBetWrapper))
      if (auto* c = row->getComponent<RouletteCurrentBetsComponent>()) c->setData(key, roulette::keyLabel(key), amount);
}

// Turns the player's entry into a change of coins: a BetAmount of 50 is raised as -50, a BetWin of
// 180 as +180. Zero raises nothing, nor does a message that does not list the player. Each call
// raises the change again, as nothing here remembers earlier ones.
void CasinoRouletteMain::userCurrentBetData(const RouletteSendSocketData& data, bool isBet) {
  const RouletteSendSocketDataUsers* mine = findRouletteUser(data.CurrentBetsUsers, UserPrefs::UserId.get());
  if (mine == nullptr) return;
  // A stake of the lowest int64 has no negation: nothing sensible to book.
  if (isBet && mine->BetAmount == std::numeric_limits<std::int64_t>::min()) return;
  const std::int64_t amount = isBet ? -mine->BetAmount : mine->BetWin;
  if (amount != 0) GlobalCallbacks::SetOnAddCoins(amount);
}
