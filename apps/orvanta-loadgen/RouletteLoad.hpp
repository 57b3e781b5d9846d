// The roulette mode of orvanta-loadgen: many players at the table at once, each betting every
// round, measuring how late each phase change reaches the last socket and whether the round
// clock drifts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RouletteLoadOptions {
  std::string host = "127.0.0.1";
  int port = 8084;
  std::vector<int> ports;  // several servers sharing one table: the sockets are spread over them
  int clients = 1000;
  int rounds = 100;
  std::int64_t bet = 10;
  std::string devicePrefix = "roulette-load";
  int serverPid = 0;  // when given, the server's CPU time and resident memory are reported
  int threads = 4;  // I/O threads (one io_context each, the sockets spread over them)
};

// Returns the process exit code (0 when every socket stayed up and every bet was placed).
int runRouletteLoad(const RouletteLoadOptions& options);
