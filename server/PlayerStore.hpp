// PlayerStore: the server's tables and every query on them. It holds no state of its own; each
// call runs prepared statements on the Database and must be made inside Database::transaction(),
// so a request's reads and writes form one transaction.
//
// Tables: accounts (balance, experience, level, linked Facebook id), devices (device id -> account,
// with the device details of the last sign-in), sign_ins (one row per sign-in, token stored as its
// SHA-256 only), slot_states (resume state per account and slot), tickets, spins (one row per
// booked spin: the ledger the balance can be checked against), last_spins (per player, the last
// booked spin that carried a request id and its reply, answered again to a repeat of that id).
#pragma once

#include "server/Database.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::server {

struct Account {
    std::int64_t id = 0;
    std::string fbId;
    std::int64_t balance = 0;
    std::int64_t experience = 0;
    std::int64_t experienceBefore = 0;
    std::int32_t level = 1;
};

struct DeviceDetails {
    std::string phoneId;
    std::string serialNumber;
    std::string deviceName;
    std::string deviceModel;
    std::string deviceType;
};

struct SlotState {
    std::string extrasData;
    std::string freeSpinsData;
    std::int32_t isFreeSpin = 0;
    std::int32_t numberOfFreeSpinsLeft = 0;
    std::int32_t isLastFreeSpin = 0;
    std::int64_t bet = 0;
    std::int64_t totalFreeSpinsMoneyWon = 0;
    std::int32_t fromTicket = 0;
};

struct SpinStart {
    // Both empty when the account does not exist.
    std::optional<std::int64_t> deviceAccount;  // the account of the device, if it has one
    std::optional<Account> account;
    SlotState slot;
};

struct Ticket {
    std::int64_t ticketId = 0;
    std::int32_t ticketTypeId = 0;
    std::int32_t levelOfPurchase = 0;
    std::int32_t mainType = 0;
    std::int64_t mainValue = 0;
    std::int64_t totalExperience = 0;
    std::int64_t freeGameBet = 0;
};

// The last booked spin of a player that carried a request id, with its reply.
struct StoredSpin {
    std::string requestId;
    std::string requestBody;
    std::string reply;
};

struct SpinEntry {
    std::int64_t userId = 0;
    std::int32_t slotId = 0;
    std::int64_t betBooked = 0;  // coins taken from the balance (0 for free games and tickets)
    std::int64_t win = 0;
    std::int64_t reward = 0;  // level-up coins granted with the spin
    std::int64_t balanceAfter = 0;
    std::int64_t ticketId = 0;
    bool freeGame = false;
};

class PlayerStore {
public:
    // Creates the tables when they do not exist yet.
    explicit PlayerStore(Database& db);

    // What a spin reads of its player, in one statement: the account the device belongs to, the
    // account and the slot's saved state (empty when never spun).
    SpinStart spinStart(std::string_view phoneId, std::int64_t userId, std::int32_t slotId);
    // Announces the read of lastSpin() (Statement::prefetch).
    void prefetchLastSpin(std::int64_t userId);

    std::optional<std::int64_t> accountOfDevice(std::string_view phoneId);
    std::optional<std::int64_t> accountOfFacebook(std::string_view fbId);
    std::int64_t createAccount(std::int64_t balance);
    void setFacebook(std::int64_t userId, std::string_view fbId, std::string_view email,
                     std::string_view birthday);
    // Points the device at the account and stores its details.
    void linkDevice(const DeviceDetails& device, std::int64_t userId);
    void recordSignIn(std::int64_t userId, std::string_view phoneId, std::string_view tokenHash);

    std::optional<Account> account(std::int64_t userId);
    void saveProgress(const Account& account);

    // The saved state, or the empty state when the player never spun that slot.
    SlotState slotState(std::int64_t userId, std::int32_t slotId);
    void saveSlotState(std::int64_t userId, std::int32_t slotId, const SlotState& state);

    std::vector<Ticket> unusedTickets(std::int64_t userId);
    std::optional<Ticket> unusedTicket(std::int64_t userId, std::int64_t ticketId);
    void markTicketUsed(std::int64_t ticketId);
    // Grants a ticket (used by tests and, later, by the shop).
    std::int64_t grantTicket(std::int64_t userId, const Ticket& ticket);

    void logSpin(const SpinEntry& entry);
    std::optional<StoredSpin> lastSpin(std::int64_t userId);
    void saveLastSpin(std::int64_t userId, const StoredSpin& spin);

private:
    Database& db_;
};

}  // namespace orvanta::server
