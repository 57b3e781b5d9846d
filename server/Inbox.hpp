// Inbox: the players' messages, plain notices and coin gifts, in the `messages` table. Like
// PlayerStore it holds no state; every call must be made inside Database::transaction(), so a
// gift is marked collected in the same transaction that credits its coins.
//
// A message to every player is written as one row per account that exists when it is sent, so
// each player collects it once; accounts created later do not receive it.
#pragma once

#include "server/Database.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::server {

struct InboxMessage {
    std::int64_t id = 0;
    std::int64_t userId = 0;
    std::int32_t typeId = 1;       // 1 = from the operator
    std::int32_t valueTypeId = 1;  // 1 = notice, 2 = coin gift
    std::string text;
    std::int64_t coins = 0;        // a gift's amount (0 for a notice)
    std::string dateAdded;         // UTC, "YYYY-MM-DD HH:MM:SS"
};

class Inbox {
public:
    static constexpr std::int32_t kNotice = 1;
    static constexpr std::int32_t kGift = 2;
    static constexpr std::size_t kMaxTextBytes = 500;

    // Creates the table when it does not exist yet.
    explicit Inbox(Database& db);

    // Uncollected messages of the player, oldest first.
    std::vector<InboxMessage> available(std::int64_t userId);
    std::int32_t uncollectedCount(std::int64_t userId);
    // The player's uncollected message `messageId`, now marked collected; nothing when the id is
    // unknown, another player's or already collected.
    std::optional<InboxMessage> collect(std::int64_t userId, std::int64_t messageId);
    // Writes a notice (coins 0) or a gift to one player; returns the message id.
    std::int64_t send(std::int64_t userId, std::string_view text, std::int32_t valueTypeId, std::int64_t coins);
    // The same message to every existing account; returns how many were written.
    std::int64_t sendToAll(std::string_view text, std::int32_t valueTypeId, std::int64_t coins);

private:
    Database& db_;
};

// The operator's message command: `to` is an account id or "all"; coins above 0 make a gift,
// 0 a notice. Checks every argument first and writes in one transaction; returns how many
// messages were written. Throws std::invalid_argument naming what is wrong (unknown account,
// empty or too long text, negative coins, a target that is neither a number nor "all").
std::int64_t sendOperatorMessage(Database& db, std::string_view to, std::string_view text, std::int64_t coins);

}  // namespace orvanta::server
