#pragma once
// Push messaging: a dependency check at start-up (its result decides whether the service can be
// used), then token and message events. Everything arrives inside pump().
#include <functional>
#include <string>

#include "platform/DeferredCalls.hpp"
#include "platform/ProviderSettings.hpp"

namespace platform {

enum class PushDependencyStatus { Available, UnavailableOther };

struct PushMessage {
  std::string from, messageId;
  std::string title, body;
};

class PushMessaging {
 public:
  virtual ~PushMessaging();
  std::function<void(const std::string& token)> onTokenReceived;
  std::function<void(const PushMessage&)> onMessageReceived;
  virtual void checkAndFixDependencies(std::function<void(PushDependencyStatus)> done) = 0;
  // True once a check succeeded (the service's default application exists).
  virtual bool available() const = 0;
  virtual void pump() = 0;
};

// Local provider: the check's result and the token come from its settings; after a successful
// check the token is announced once. Tests deliver messages with deliver().
class LocalPushMessaging final : public PushMessaging {
 public:
  explicit LocalPushMessaging(PushSettings settings = {}) : settings_(std::move(settings)) {}
  void checkAndFixDependencies(std::function<void(PushDependencyStatus)> done) override;
  bool available() const override { return available_; }
  void pump() override { calls_.run(); }
  // Queues a message; ignored unless the service is available (as without the service).
  void deliver(PushMessage message);
  PushSettings& settings() { return settings_; }

 private:
  PushSettings settings_;
  DeferredCalls calls_;
  bool available_ = false;
  bool tokenSent_ = false;
};

const char* toString(PushDependencyStatus status);

}  // namespace platform
