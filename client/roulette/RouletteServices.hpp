// What the roulette screen needs from outside itself, installed by tests (the application keeps
// the defaults): the WebSocket the screen opens. Empty: a platform::WebSocketClient.
#pragma once

#include <functional>
#include <memory>

#include "platform/WebSocket.hpp"

struct RouletteServices {
  static inline std::function<std::unique_ptr<platform::WebSocket>()> makeSocket;

  static void reset() { makeSocket = nullptr; }
};
