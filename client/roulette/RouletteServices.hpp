// What the roulette screen needs from outside itself, installed by the application and by tests:
//   makeSocket      the WebSocket the screen opens; empty: a platform::WebSocketClient
//   upgradeHeaders  the headers of the socket's upgrade request: the REST client's default
//                   headers ("Token", "Authorization"), which bind the socket to the signed-in
//                   player on the server; empty: none
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/WebSocket.hpp"

struct RouletteServices {
  using Headers = std::vector<std::pair<std::string, std::string>>;
  static inline std::function<std::unique_ptr<platform::WebSocket>()> makeSocket;
  static inline std::function<Headers()> upgradeHeaders;

  static void reset() {
    makeSocket = nullptr;
    upgradeHeaders = nullptr;
  }
};
