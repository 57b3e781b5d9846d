// UserPrefs: the persisted player state, the one facade over the device's key-value store.
//
// Every property is a static object named as the player-state model names it, holding its
// stored key (part of the stored format: never rename one). Getters read the store at every
// call, setters write at every call; nothing is cached here.
//
//   UserPrefs::UserId.get()           int32, 0 when never written
//   UserPrefs::Money.set("1500")      texts; amounts are decimal texts parsed by their readers
//   UserPrefs::Bet.set(2500)          int64 kept as its decimal text; Bet.tryGet() is empty
//                                     before the first write (get() then reads 0)
//   UserPrefs::Token                  the sign-in token: kept in the credential store only
//
// The stores are installed once at start-up with UserPrefs::use(); they are not owned and must
// outlive every use. Until then an in-memory store stands in (nothing survives the process), so
// tools and tests that never install one still work.
//
// BeforeExp is stored under "BeforeExp", a key of its own apart from "CurrentExp".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class KeyValueStore;
class CredentialStore;
}  // namespace platform

struct LoadSlotDataResponse;

namespace prefs {

// A 32-bit integer under one key.
struct IntPref {
  std::string_view key;
  std::int32_t get() const;
  void set(std::int32_t value) const;
  bool exists() const;
};

// A text under one key.
struct TextPref {
  std::string_view key;
  std::string get() const;
  void set(std::string_view value) const;
  bool exists() const;
};

// An int64 stored as its decimal text under one key.
struct Int64TextPref {
  std::string_view key;
  // Empty when the stored text is not a number (e.g. never written).
  std::optional<std::int64_t> tryGet() const;
  // 0 when the stored text is not a number.
  std::int64_t get() const;
  void set(std::int64_t value) const;
  bool exists() const;
};

// A secret kept in the credential store, never in the key-value store.
struct CredentialPref {
  std::string_view key;
  std::string get() const;  // empty when none
  void set(std::string_view value) const;
  void erase() const;
};

}  // namespace prefs

class UserPrefs {
 public:
  // Installs the process's stores (not owned).
  static void use(platform::KeyValueStore& store, platform::CredentialStore& credentials);
  // Back to the in-memory stand-ins (tests).
  static void useInMemory();
  static platform::KeyValueStore& store();
  static platform::CredentialStore& credentials();

  // Identity, balance and progress.
  static constexpr prefs::CredentialPref Token{"Token"};
  static constexpr prefs::IntPref UserId{"UserId"};
  static constexpr prefs::TextPref FBID{"FBID"};
  static constexpr prefs::TextPref Money{"Money"};
  static constexpr prefs::TextPref BeforeExp{"BeforeExp"};
  static constexpr prefs::TextPref CurrentExp{"CurrentExp"};
  static constexpr prefs::TextPref TotalExp{"TotalExp"};
  static constexpr prefs::IntPref Level{"level"};
  static constexpr prefs::TextPref Rank{"Rank"};
  static constexpr prefs::TextPref RankGlobal{"RankGlobal"};
  static constexpr prefs::IntPref MessagesCount{"messagesCount"};

  // Slot and bet.
  static constexpr prefs::IntPref SlotId{"SlotId"};
  static constexpr prefs::Int64TextPref Bet{"bet"};
  static constexpr prefs::IntPref SelectedTicket{"ticket_id"};
  static constexpr prefs::TextPref SelectedTicketBet{"ticket_bet"};
  static constexpr prefs::TextPref LevelMoneyAdd{"levelMoneyAdd"};
  static constexpr prefs::TextPref BuffMoneyAdd{"buffMoneyAdd"};

  // Per-spin scratch values, cleared together by resetOnSpinData().
  static constexpr prefs::IntPref IsFreeSpin{"IsFreeSpin"};
  static constexpr prefs::IntPref Win{"win"};
  static constexpr prefs::IntPref NumberOfFreeSpinsLeft{"numberOfFreeSpinsLeft"};
  static constexpr prefs::TextPref FreeSpinsData{"freeSpinsData"};
  static constexpr prefs::TextPref ExtraData{"ExtraData"};
  static constexpr prefs::IntPref EnoughMoney{"Loaded_EnoughMoney"};

  // Resume state of a slot (see applyResumeState).
  static constexpr prefs::IntPref LoadedIsDataLoaded{"Loaded_IsDataLoaded"};
  static constexpr prefs::TextPref LoadedExtrasData{"Loaded_ExtrasData"};
  static constexpr prefs::IntPref LoadedIsLastFreeSpin{"Loaded_IsLastFreeSpin"};
  static constexpr prefs::TextPref LoadedFreeSpinsData{"Loaded_FreeSpinsData"};
  static constexpr prefs::IntPref LoadedNumberOfFreeSpins{"Loaded_NumberOfFreeSpinsLeft"};
  static constexpr prefs::IntPref LoadedBet{"Loaded_Bet"};
  static constexpr prefs::TextPref LoadedTotalFreeSpinsMoenyWon{"Loaded_LoadedTotalFreeSpinsMoenyWon"};
  static constexpr prefs::IntPref LoadedIsFreeSpin{"Loaded_IsFreeSpin"};
  static constexpr prefs::IntPref LoadedFromTicket{"Loaded_LoadedFromTicket"};

  // Daily bonus.
  static constexpr prefs::TextPref BonusCollect{"bonusCollect"};
  static constexpr prefs::TextPref BonusCollectNext{"bonusCollectNext"};
  static constexpr prefs::TextPref ServerDate{"serverDate"};
  static constexpr prefs::IntPref BonusTimesCollected{"bonusTimesCollected"};
  static constexpr prefs::IntPref BonusId{"bonusId"};
  static constexpr prefs::TextPref SelectedBonusCards{"selectedBonusCards"};
  static constexpr prefs::TextPref BonusType{"bonusType"};  // declared, never written or read

  // User settings.
  static constexpr prefs::IntPref AudioSettings{"audio_settings"};
  static constexpr prefs::IntPref LevelUpSettings{"levelup_settings"};
  static constexpr prefs::IntPref LevelToggled{"level_toggled"};

  // IsFreeSpin 0, Win 0, NumberOfFreeSpinsLeft 0, FreeSpinsData "", ExtraData "", EnoughMoney 1,
  // in this order; called right before a spin is requested.
  static void resetOnSpinData();

  // Copies a slot-data reply into the "Loaded_" keys: the reply's values on status "200"
  // (LoadedIsDataLoaded 1 only for a non-empty extras_data), otherwise -1 / 0 / empty.
  // The selected ticket is the caller's business (applyResumedTicket).
  static void applyResumeState(const LoadSlotDataResponse& reply);
  // Selects the ticket a resumed series was bought with (SelectedTicket, SelectedTicketBet from
  // a "200" reply's from_ticket and bet), or no ticket (0, "0").
  static void applyResumedTicket(const LoadSlotDataResponse& reply);
};
