// The daily bonus endpoints of GameServer: slots/loadbonusdata, slots/takefortunewheelbonus (and
// its twin slots/takebonus), slots/collectbonus. A refusal is answered with the HTTP status it
// names (its JSON `status` the same number as text) and changes nothing.
#include "net/records/Requests.hpp"
#include "net/records/Responses.hpp"
#include "server/GameServer.hpp"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <limits>

namespace orvanta::server {

namespace {

HttpResponse refusal(int httpStatus, const std::string& message) {
    nlohmann::json body{{"status", std::to_string(httpStatus)}, {"message", message}};
    return HttpResponse{httpStatus, body.dump()};
}

}  // namespace

HttpResponse GameServer::loadBonusData(const HttpRequest& http) {
    LoadBonusDataRequest req;
    std::string error;
    // A body that cannot be read is answered before a transaction is opened.
    if (!fromJson(http.body, req, &error)) return refusal(400, error);
    return db_.transaction([&] {
        if (!ownsAccount(http.token, req.user_id)) return refusal(403, "user_id is not the signed-in account");
        const BonusDates d = bonus_.dates(req.user_id);
        LoadBonusDataResponse r;
        r.status = "200";
        r.data.bonus_times_collected = d.timesCollected;
        r.data.bonus_collect = d.lastCollect;
        // A player who has never collected gets "0001-01-01 00:00:00" here and an empty last
        // collection.
        r.data.bonus_collect_next = d.nextCollect;
        r.data.server_date = d.serverDate;
        return HttpResponse{200, toJson(r)};
    });
}

HttpResponse GameServer::takeBonus(const HttpRequest& http) {
    TakeBonusRequest req;
    std::string error;
    if (!fromJson(http.body, req, &error)) return refusal(400, error);
    return db_.transaction([&] {
        if (!ownsAccount(http.token, req.user_id)) return refusal(403, "user_id is not the signed-in account");
        const Account a = *store_.account(req.user_id);
        const BonusWheel w = bonus_.take(a.id, a.level);
        // take() does not touch the dates, so they can be read after it. The refusal below quotes
        // nextCollect, which is a real date there: take() answers id 0 only after an earlier
        // collection.
        const BonusDates d = bonus_.dates(a.id);
        if (w.id == 0) return refusal(403, "the bonus is not due until " + d.nextCollect);
        TakeBonusResponse r;
        r.status = "200";
        r.data.bonus_last_collect = d.lastCollect;
        r.data.bonus_next_collect = d.nextCollect;
        r.data.bonus_times_collected = d.timesCollected;
        r.data.bonus_data.bonus_type = w.type;
        r.data.bonus_data.bonus_id = static_cast<std::int32_t>(w.id);
        // All ten cards go out with their values in wheel order. Their ids are what collectBonus()
        // expects back in `cards`.
        for (std::int32_t pos = 0; pos < Bonus::kCards; ++pos)
            r.data.bonus_data.bonus_cards.push_back(Bonus::card(w, pos));
        return HttpResponse{200, toJson(r)};
    });
}

HttpResponse GameServer::collectBonus(const HttpRequest& http) {
    CollectBonusRequest req;
    std::string error;
    if (!fromJson(http.body, req, &error)) return refusal(400, error);
    return db_.transaction([&] {
        if (!ownsAccount(http.token, req.user_id)) return refusal(403, "user_id is not the signed-in account");
        Account a = *store_.account(req.user_id);
        const BonusCollection c = bonus_.collect(a.id, req.bonus_id, req.cards);
        // collect() makes its refusals before its first write, so returning normally from the
        // transaction leaves nothing half booked.
        if (c.status != 200) {
            spdlog::warn("bonus collect refused with status {} (user {}, bonus {}, cards {}): {}", c.status,
                         req.user_id, req.bonus_id, req.cards, c.message);
            return refusal(c.status, c.message);
        }
        const std::int64_t before = a.balance;
        // Compares against the room left, so the test itself cannot overflow for a balance of zero
        // or more. The bonus row is already marked collected here, hence an exception and not a
        // refusal, which would end the transaction body normally.
        if (c.prize > std::numeric_limits<std::int64_t>::max() - a.balance)
            throw std::runtime_error("the balance would overflow");
        a.balance += c.prize;
        store_.saveProgress(a);

        CollectBonusResponse r;
        r.status = "200";
        r.data.type = c.type;
        r.data.message = "You won " + std::to_string(c.prize) + " coins";
        // Collecting does not alter the stored prizes, so the wheel read again still shows the
        // values that were paid.
        const BonusWheel w = bonus_.wheel(req.bonus_id);
        for (std::int32_t pos : c.positions) r.data.bonusData.push_back(Bonus::card(w, pos));
        r.data.data.bonusData = r.data.bonusData;
        // playerState() gets the updated account together with the balance before the prize. It
        // replaces the whole spinResponse, so the cards must be put into it afterwards.
        r.data.spinResponse = playerState("200", a, http.token, before);
        r.data.spinResponse.data.spin.bonusData = r.data.bonusData;
        return HttpResponse{200, toJson(r)};
    });
}

}  // namespace orvanta::server
