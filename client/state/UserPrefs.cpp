/*
 * Keeps no preference value outside the stores: a pref object holds just its key, and each get,
 * set or exists call goes through UserPrefs::store() or UserPrefs::credentials() to whichever
 * store is installed at that moment. The installed pair lives in one process-wide Stores object.
 * The functions at the end copy server replies into groups of keys, one write per key.
 */
#include "state/UserPrefs.hpp"

#include "net/records/Responses.hpp"
#include "net/records/TextNumbers.hpp"
#include "platform/CredentialStore.hpp"
#include "platform/KeyValueStore.hpp"

namespace {

// The two pointers start out aimed at members of the same object, so a copied or moved Stores
// would still point into the old one. It is handed out by reference for that reason.
struct Stores {
  platform::MemoryKeyValueStore memoryStore;
  platform::MemoryCredentialStore memoryCredentials;
  platform::KeyValueStore* store = &memoryStore;
  platform::CredentialStore* credentials = &memoryCredentials;
};

// The object is built on the first call, so a pref that is read while other static objects are
// still being constructed already finds a store.
Stores& stores() {
  static Stores s;
  return s;
}

}  // namespace

void UserPrefs::use(platform::KeyValueStore& store, platform::CredentialStore& credentials) {
  stores().store = &store;
  stores().credentials = &credentials;
}

void UserPrefs::useInMemory() {
  auto& s = stores();
  s.memoryStore.deleteAll();
  // Assigning a fresh object empties the credentials in place. The address stays the same, so a
  // pointer to it remains valid.
  s.memoryCredentials = platform::MemoryCredentialStore{};
  s.store = &s.memoryStore;
  s.credentials = &s.memoryCredentials;
}

platform::KeyValueStore& UserPrefs::store() { return *stores().store; }
platform::CredentialStore& UserPrefs::credentials() { return *stores().credentials; }

namespace prefs {

std::int32_t IntPref::get() const { return UserPrefs::store().getInt(key, 0); }
void IntPref::set(std::int32_t value) const { UserPrefs::store().setInt(key, value); }
bool IntPref::exists() const { return UserPrefs::store().hasKey(key); }

std::string TextPref::get() const { return UserPrefs::store().getString(key, ""); }
void TextPref::set(std::string_view value) const { UserPrefs::store().setString(key, value); }
bool TextPref::exists() const { return UserPrefs::store().hasKey(key); }

std::optional<std::int64_t> Int64TextPref::tryGet() const {
  return textnum::parseInt64(UserPrefs::store().getString(key, ""));
}
std::int64_t Int64TextPref::get() const { return tryGet().value_or(0); }
void Int64TextPref::set(std::int64_t value) const {
  UserPrefs::store().setString(key, std::to_string(value));
}
// This can be true while tryGet() is empty, namely when the stored text is not a number.
bool Int64TextPref::exists() const { return UserPrefs::store().hasKey(key); }

std::string CredentialPref::get() const { return UserPrefs::credentials().get(key).value_or(""); }
void CredentialPref::set(std::string_view value) const { UserPrefs::credentials().set(key, value); }
void CredentialPref::erase() const { UserPrefs::credentials().erase(key); }

}  // namespace prefs

void UserPrefs::resetOnSpinData() {
  IsFreeSpin.set(0);
  Win.set(0);
  NumberOfFreeSpinsLeft.set(0);
  FreeSpinsData.set("");
  ExtraData.set("");
  EnoughMoney.set(1);
}

void UserPrefs::applyResumedTicket(const LoadSlotDataResponse& reply) {
  const auto& slot = reply.data.slot;
  // With status "200", from_ticket 7 and bet 2500 this stores 7 and "2500". A from_ticket of 0 or
  // below selects no ticket even in a good reply.
  if (reply.status == "200" && slot.from_ticket > 0) {
    SelectedTicket.set(slot.from_ticket);
    SelectedTicketBet.set(std::to_string(slot.bet));
  } else {
    SelectedTicket.set(0);
    SelectedTicketBet.set("0");
  }
}

void UserPrefs::applyResumeState(const LoadSlotDataResponse& reply) {
  if (reply.status == "200") {
    const auto& slot = reply.data.slot;
    // The flag follows extras_data alone. Free-spin fields of the same reply are stored even when
    // it is 0, so readers have to test the flag first.
    const bool hasData = !slot.extras_data.empty();
    LoadedIsDataLoaded.set(hasData ? 1 : 0);
    LoadedExtrasData.set(slot.extras_data);  // empty when there is nothing to restore
    LoadedIsLastFreeSpin.set(slot.is_last_free_spin);
    LoadedFreeSpinsData.set(slot.free_spins_data);
    LoadedNumberOfFreeSpins.set(slot.number_of_free_spins_left);
    LoadedBet.set(slot.bet);
    LoadedTotalFreeSpinsMoenyWon.set(std::to_string(slot.total_free_spins_money_won));
    LoadedIsFreeSpin.set(slot.is_free_spin);
    LoadedFromTicket.set(slot.from_ticket);
    return;
  }
  // A failed reply overwrites all nine keys, so nothing of a slot loaded earlier remains to be
  // resumed.
  LoadedIsDataLoaded.set(0);
  LoadedExtrasData.set("");
  LoadedIsLastFreeSpin.set(-1);
  LoadedFreeSpinsData.set("");
  LoadedNumberOfFreeSpins.set(-1);
  LoadedBet.set(-1);
  LoadedTotalFreeSpinsMoenyWon.set("-1");
  LoadedIsFreeSpin.set(0);
  LoadedFromTicket.set(-1);
}
