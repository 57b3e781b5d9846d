/*
 * Plays a social network locally: sign-in, profile queries, shares and app requests are answered
 * from the settings, with results delivered through deferred calls. The call queued by init() must
 * have run before a sign-in is accepted, and a sign-in in turn opens graph requests and access
 * tokens. An accepted sign-in tells the game at once that it is hidden, then that it is shown
 * again just before the result.
 */
#include "platform/SocialNetwork.hpp"

#include <chrono>

#include "orvanta/BuildSettings.hpp"
#include "platform/SocialToken.hpp"

#include <nlohmann/json.hpp>
#include <sstream>

namespace platform {

std::string LocalSocialNetwork::accessToken() const {
  if (!loggedIn_) return {};
  const std::string key = settings_.tokenKey.empty() ? std::string(orvanta::build::kSocialTokenKey) : settings_.tokenKey;
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  // Each call builds a token with a time one hour ahead: at 1,000,000 seconds it passes 1,003,600.
  return makeSocialToken(key, settings_.userId, now.count() + 3600);
}

SocialNetwork::~SocialNetwork() = default;

void LocalSocialNetwork::init(std::function<void(bool ok)> done, std::function<void(bool gameShown)> onVisibility) {
  // The visibility callback is in place at once, but initialized_ turns true only in the queued
  // call, so a sign-in before that is refused.
  onVisibility_ = std::move(onVisibility);
  calls_.add([this, done = std::move(done)] {
    initialized_ = true;
    if (done) done(true);
  });
}

void LocalSocialNetwork::showDialog() {
  if (onVisibility_) onVisibility_(false);
}

void LocalSocialNetwork::closeDialog() {
  if (onVisibility_) onVisibility_(true);
}

void LocalSocialNetwork::logInWithReadPermissions(std::vector<std::string> permissions,
                                                  std::function<void(const SocialLoginResult&)> done) {
  // Copied because the list is moved below, and recorded even when the sign-in is then refused.
  requestedPermissions_ = permissions;
  if (!initialized_) {
    calls_.add([done = std::move(done)] {
      SocialLoginResult r;
      r.error = "social network is not initialised";
      if (done) done(r);
    });
    return;
  }
  showDialog();
  calls_.add([this, permissions = std::move(permissions), done = std::move(done)] {
    closeDialog();
    SocialLoginResult r;
    // The outcome is read when the dialog ends, not when the sign-in starts. Cancel and Error
    // leave loggedIn_ as it was, so an earlier sign-in survives.
    switch (settings_.signIn) {
      case SocialSettings::SignIn::Success:
        loggedIn_ = true;
        r.loggedIn = true;
        r.userId = settings_.userId;
        r.grantedPermissions = permissions;
        break;
      case SocialSettings::SignIn::Cancel:
        r.cancelled = true;
        break;
      case SocialSettings::SignIn::Error:
        r.error = "sign-in failed";
        break;
    }
    if (done) done(r);
  });
}

void LocalSocialNetwork::graphRequest(std::string query, std::string method,
                                      std::function<void(const SocialGraphResult&)> done) {
  calls_.add([this, query = std::move(query), method = std::move(method), done = std::move(done)] {
    SocialGraphResult r;
    // For "/me?fields=id,email" q is 3, the path is "/me" and the fields are id and email. Without
    // a '?' q is npos and the whole query is the path.
    const std::size_t q = query.find('?');
    const std::string path = query.substr(0, q);
    std::vector<std::string> fields;
    if (q != std::string::npos) {
      std::string params = query.substr(q + 1);
      std::stringstream ps(params);
      std::string pair;
      while (std::getline(ps, pair, '&')) {
        // Other parameters are skipped, and several fields= parameters add up. Nothing is
        // percent-decoded, so an encoded comma does not split.
        if (pair.rfind("fields=", 0) != 0) continue;
        std::stringstream fs(pair.substr(7));
        std::string f;
        while (std::getline(fs, f, ',')) fields.push_back(f);
      }
    }
    nlohmann::json answer = nlohmann::json::object();
    if (!loggedIn_) {
      r.error = "not signed in";
    } else if (method != "GET") {
      r.error = "unsupported method " + method;
    } else if (path == "/me") {
      if (fields.empty()) fields = {"id", "name"};
      // Unknown fields and an empty e-mail are left out of the answer without an error.
      for (const auto& f : fields) {
        if (f == "id") answer["id"] = settings_.userId;
        else if (f == "name") answer["name"] = settings_.name;
        else if (f == "email" && !settings_.email.empty()) answer["email"] = settings_.email;
      }
    } else if (path == "/me/friends") {
      answer["data"] = nlohmann::json::array();
      // The inner list of key and value pairs becomes one JSON object, as in
      // {"id":"1","name":"A"}.
      for (const auto& f : settings_.friends) answer["data"].push_back({{"id", f.id}, {"name", f.name}});
      answer["summary"] = {{"total_count", settings_.friends.size()}};
    } else {
      r.error = "unknown graph path " + path;
    }
    // rawJson is filled only on success, so a caller must look at error before parsing it.
    if (r.error.empty()) r.rawJson = answer.dump();
    if (done) done(r);
  });
}

void LocalSocialNetwork::shareLink(SocialShareContent content, std::function<void(const SocialDialogResult&)> done) {
  if (initialized_) showDialog();
  calls_.add([this, content = std::move(content), done = std::move(done)] {
    SocialDialogResult r;
    if (!initialized_) {
      r.error = "social network is not initialised";
    } else {
      closeDialog();
      shares_.push_back(content);
      // Shares and app requests draw on one counter, so post-4 can be followed by request-5.
      r.id = "post-" + std::to_string(nextId_++);
    }
    if (done) done(r);
  });
}

void LocalSocialNetwork::appRequest(std::string message, std::string title,
                                    std::function<void(const SocialDialogResult&)> done) {
  if (initialized_) showDialog();
  calls_.add([this, message = std::move(message), title = std::move(title), done = std::move(done)] {
    SocialDialogResult r;
    if (!initialized_) {
      r.error = "social network is not initialised";
    } else {
      closeDialog();
      // Recorded when the deferred call runs, so a request does not show in appRequests_ right
      // after appRequest() returns.
      appRequests_.push_back({message, title});
      r.id = "request-" + std::to_string(nextId_++);
    }
    if (done) done(r);
  });
}

}  // namespace platform
