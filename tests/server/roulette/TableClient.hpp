// A player at the roulette table over a real socket: the platform's WebSocket client, signed like
// the game client's REST requests, with waits that poll the client's queue until a deadline.
#pragma once

#include "platform/WebSocketClient.hpp"
#include "protocol/RouletteRecords.hpp"
#include "server/AuthKey.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orvanta::server::roulette::testing {

class TableClient {
 public:
  // Without a device the upgrade carries no authorisation headers.
  TableClient(std::uint16_t port, const std::string& device) {
    ws_.onMessage = [this](const platform::WebSocketMessage& m) {
      RouletteSendSocketData d;
      std::string error;
      EXPECT_TRUE(fromJson(m.data, d, &error)) << error;
      got.push_back(std::move(d));
    };
    ws_.onOpen = [this] { opened = true; };
    ws_.onClose = [this](int, const std::string&) { closed = true; };
    ws_.onError = [this](const std::string& e) { error = e; };
    if (!device.empty()) {
      ws_.setHeader("Token", device);
      ws_.setHeader("Authorization", authorisationHeader(KeyMaterial::fromBuildSettings(), device));
    }
    ws_.connect("ws://127.0.0.1:" + std::to_string(port) + "/ws/roulette");
  }

  bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      ws_.pump();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ws_.pump();
    return done();
  }

  // The next round broadcast of `phase` (after everything received so far).
  std::optional<RouletteSendSocketData> nextPhase(std::int32_t phase) {
    std::size_t from = got.size();
    std::optional<RouletteSendSocketData> found;
    waitFor([&] {
      for (; from < got.size(); ++from)
        if (got[from].CallbackType == kRouletteCallbackBroadcast && got[from].RoundType == phase) {
          found = got[from];
          return true;
        }
      return false;
    });
    return found;
  }

  // The round broadcast of `phase` of round `roundId`, received already or waited for.
  std::optional<RouletteSendSocketData> phaseOf(std::int32_t roundId, std::int32_t phase) {
    std::optional<RouletteSendSocketData> found;
    waitFor([&] {
      for (const auto& m : got)
        if (m.CallbackType == kRouletteCallbackBroadcast && m.RouletteId == roundId && m.RoundType == phase) {
          found = m;
          return true;
        }
      return false;
    });
    return found;
  }

  // Sends one frame and returns the PlaceBetStatus of the answer ("" when none came).
  std::string send(const std::string& frame) {
    const std::size_t from = got.size();
    ws_.sendBinary(frame);
    std::string status;
    waitFor([&] {
      for (std::size_t i = from; i < got.size(); ++i)
        if (got[i].CallbackType == kRouletteCallbackPlaceBet) {
          status = got[i].PlaceBetStatus;
          return true;
        }
      return false;
    });
    return status;
  }
  std::string bet(std::int32_t userId, std::map<std::string, std::int64_t> bets) {
    return send(toJson(RouletteBetsData{userId, std::move(bets), 1}));
  }
  // Waits for a round to open and bets in it; a bet that came too late (a busy machine) is tried
  // in the next round. Returns the status and the round it was booked in.
  std::pair<std::string, std::int32_t> betInNextRound(std::int32_t userId, const std::map<std::string, std::int64_t>& bets) {
    std::pair<std::string, std::int32_t> result;
    for (int attempt = 0; attempt < 3; ++attempt) {
      const auto open = nextPhase(1);
      if (!open) return result;
      result = {bet(userId, bets), open->RouletteId};
      if (result.first.find("closed") == std::string::npos) return result;
    }
    return result;
  }

  bool isOpen() const { return ws_.isOpen(); }

  std::vector<RouletteSendSocketData> got;
  bool opened = false;
  bool closed = false;
  std::string error;

 private:
  platform::WebSocketClient ws_;
};

}  // namespace orvanta::server::roulette::testing
