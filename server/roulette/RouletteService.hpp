// RouletteService: the roulette table as the server runs it. It closes the rounds a stopped
// server left open (RouletteStore::recover), runs the table's clock on a thread of its own, and
// serves the WebSocket "/ws/roulette" on the HTTP listener's port through an UpgradeHandler.
// Joins, leaves and bets are handed from the I/O threads to the table's own thread and run there
// in arrival order with the phase changes, so a booking never holds up a socket's writes; a bet
// counts as late when phase 2 has begun by the time the table reads it.
//
// Several processes on one PostgreSQL database: the process holding the table's lease runs the
// clock and tells each phase change on the channel kTableChannel (TableNotice); every process
// listens (Database::listen), serves sockets, books bets in the database (checked against the
// round's row) and counts the players of all; another process takes the clock over when the
// holder's lease goes. A holder whose lease connection fails (checked every second) or whose
// round write is fenced off by a newer lease epoch (RouletteStore) steps down at once and follows.
// On SQLite the service is the only one and keeps the in-process path.
//
// A socket is bound to a player when it opens: the upgrade request must carry the REST API's
// "Token" (device id) and "Authorization" headers, checked as for every endpoint (401 otherwise),
// and the device must have signed in (403 otherwise); the socket then bets for that account only.
// Frames above 64 KiB close the connection; every other frame is answered (RouletteTable). Each
// socket writes one message at a time from its own queue; a socket that falls 256 messages
// behind is closed. Boost.Beast lives only in RouletteService.cpp.
//
// Sockets: an accepted upgrade leaves the HTTP listener's threads for one of the table's own
// I/O threads (RouletteSettings::ioThreads, each running an io_context of its own), where
// everything that socket does runs. A round message is serialised once (RoundBroadcast) and
// handed to each thread in one job, which queues it on every socket of its own as shared
// buffers, each player's CurrentBetsUsers entry spliced in at write time: no copy, strand, lock
// or wake-up per socket.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "server/GameServer.hpp"
#include "server/HttpServer.hpp"
#include "server/roulette/NumberSource.hpp"
#include "server/roulette/RouletteStore.hpp"
#include "server/roulette/RouletteTable.hpp"

namespace orvanta::server::roulette {

inline constexpr const char* kRoulettePath = "/ws/roulette";

class RouletteService {
 public:
  // Recovers open rounds and opens the first round. `numbers` defaults to CryptoNumberSource.
  RouletteService(GameServer& game, RouletteSettings settings, std::unique_ptr<NumberSource> numbers = {});
  ~RouletteService();
  RouletteService(const RouletteService&) = delete;
  RouletteService& operator=(const RouletteService&) = delete;

  // For HttpServer::setUpgradeHandler (the listener must not outlive the service).
  UpgradeHandler upgradeHandler();
  // Starts / stops the round clock (stop() is idempotent and also closes every socket).
  void start();
  void stop();

  RouletteStore::Recovery recovery() const;
  RouletteTable::Snapshot snapshot() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace orvanta::server::roulette
