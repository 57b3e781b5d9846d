/*
 * Queues the dependency check, the token and test messages as deferred calls, so callbacks run
 * from pump() and not inside the caller. A check must succeed before a token or message gets
 * through.
 */
#include "platform/PushMessaging.hpp"

namespace platform {

PushMessaging::~PushMessaging() = default;

const char* toString(PushDependencyStatus status) {
  return status == PushDependencyStatus::Available ? "Available" : "UnavailableOther";
}

void LocalPushMessaging::checkAndFixDependencies(std::function<void(PushDependencyStatus)> done) {
  calls_.add([this, done = std::move(done)] {
    const auto status =
        settings_.dependenciesAvailable ? PushDependencyStatus::Available : PushDependencyStatus::UnavailableOther;
    // A later failed check reports its own status but does not take availability back.
    available_ = available_ || status == PushDependencyStatus::Available;
    if (done) done(status);
    if (available_ && !tokenSent_) {
      tokenSent_ = true;
      calls_.add([this] {
        if (onTokenReceived) onTokenReceived(settings_.token);
      });
    }
  });
}

void LocalPushMessaging::deliver(PushMessage message) {
  calls_.add([this, message = std::move(message)] {
    // Availability is tested here, not when the message was queued; a refused message is dropped.
    if (available_ && onMessageReceived) onMessageReceived(message);
  });
}

}  // namespace platform
