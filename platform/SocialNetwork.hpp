#pragma once
// The social network: initialisation, sign-in with read permissions, graph queries, link
// sharing and application requests. Every result arrives inside pump(). While the network's own
// screens are up (sign-in, share, request dialogs) it reports the game as hidden through the
// visibility handler given to init(), and as shown again when they close, so the game can pause.
#include <functional>
#include <string>
#include <vector>

#include "platform/DeferredCalls.hpp"
#include "platform/ProviderSettings.hpp"

namespace platform {

struct SocialLoginResult {
  bool loggedIn = false;
  bool cancelled = false;
  std::string error;  // empty unless the sign-in failed
  std::string userId;  // the access token's user id when logged in
  std::vector<std::string> grantedPermissions;
};

struct SocialGraphResult {
  std::string error;    // empty on success
  std::string rawJson;  // the answer's JSON text on success
};

struct SocialShareContent {
  std::string contentUrl, title, description, pictureUrl;
};

struct SocialDialogResult {
  bool cancelled = false;
  std::string error;
  std::string id;  // post or request id on success
};

class SocialNetwork {
 public:
  virtual ~SocialNetwork();
  virtual bool isInitialized() const = 0;
  // `onVisibility(shown)` is kept and called whenever the network hides or shows the game.
  virtual void init(std::function<void(bool ok)> done, std::function<void(bool gameShown)> onVisibility) = 0;
  virtual void activateApp() = 0;
  virtual void logInWithReadPermissions(std::vector<std::string> permissions,
                                        std::function<void(const SocialLoginResult&)> done) = 0;
  virtual bool isLoggedIn() const = 0;
  virtual std::string accessTokenUserId() const = 0;
  // The access token of the signed-in user, which the game server verifies; empty when signed out.
  virtual std::string accessToken() const = 0;
  virtual void logOut() = 0;
  // `query` is a graph path with optional query, e.g. "/me?fields=id,name,email"; `method` "GET".
  virtual void graphRequest(std::string query, std::string method,
                            std::function<void(const SocialGraphResult&)> done) = 0;
  virtual void shareLink(SocialShareContent content, std::function<void(const SocialDialogResult&)> done) = 0;
  virtual void appRequest(std::string message, std::string title,
                          std::function<void(const SocialDialogResult&)> done) = 0;
  virtual void pump() = 0;
};

// Local provider: one profile and a friends list from its settings. Supports the graph paths
// "/me" (fields id, name, email; an empty e-mail is left out, as for a profile without one) and
// "/me/friends" ({"data":[{"id","name"}...]}); other paths answer an error. Shares and requests
// are recorded for tests.
class LocalSocialNetwork final : public SocialNetwork {
 public:
  explicit LocalSocialNetwork(SocialSettings settings = {}) : settings_(std::move(settings)) {}

  bool isInitialized() const override { return initialized_; }
  void init(std::function<void(bool ok)> done, std::function<void(bool gameShown)> onVisibility) override;
  void activateApp() override { ++activations_; }
  void logInWithReadPermissions(std::vector<std::string> permissions,
                                std::function<void(const SocialLoginResult&)> done) override;
  bool isLoggedIn() const override { return loggedIn_; }
  std::string accessTokenUserId() const override { return loggedIn_ ? settings_.userId : std::string(); }
  // A token of platform/SocialToken.hpp, valid for an hour.
  std::string accessToken() const override;
  void logOut() override { loggedIn_ = false; }
  void graphRequest(std::string query, std::string method,
                    std::function<void(const SocialGraphResult&)> done) override;
  void shareLink(SocialShareContent content, std::function<void(const SocialDialogResult&)> done) override;
  void appRequest(std::string message, std::string title,
                  std::function<void(const SocialDialogResult&)> done) override;
  void pump() override { calls_.run(); }

  SocialSettings& settings() { return settings_; }
  int activations() const { return activations_; }
  const std::vector<SocialShareContent>& shares() const { return shares_; }
  struct AppRequest {
    std::string message, title;
  };
  const std::vector<AppRequest>& appRequests() const { return appRequests_; }
  const std::vector<std::string>& requestedPermissions() const { return requestedPermissions_; }

 private:
  void showDialog();
  void closeDialog();
  SocialSettings settings_;
  DeferredCalls calls_;
  std::function<void(bool)> onVisibility_;
  bool initialized_ = false;
  bool loggedIn_ = false;
  int activations_ = 0;
  int nextId_ = 1;
  std::vector<SocialShareContent> shares_;
  std::vector<AppRequest> appRequests_;
  std::vector<std::string> requestedPermissions_;
};

}  // namespace platform
