/*
 * Turns JSON settings text into a ProviderSettings value that starts from the struct defaults and
 * is overwritten key by key. The text comes from a given path, from a file named in the
 * environment or straight from the caller, and parse() handles it in each case. A section is
 * looked up once, then small helpers copy its keys; a missing section or key leaves the default
 * alone. Wrong shapes and unknown words throw std::runtime_error, so no half-filled settings are
 * returned.
 */
#include "platform/ProviderSettings.hpp"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace platform {
namespace {

using nlohmann::json;

// Null means the section is absent, which read() accepts. The pointer refers into doc, so doc must
// outlive it.
const json* section(const json& doc, const char* name) {
  auto it = doc.find(name);
  if (it == doc.end()) return nullptr;
  if (!it->is_object()) throw std::runtime_error(std::string("provider settings: ") + name + " must be an object");
  return &*it;
}

// `out` is assigned only after the conversion succeeds. A failed one is rethrown with the full
// key: {"push":{"token":5}} gives "push.token has the wrong type".
template <typename T>
void read(const json* sec, const char* where, const char* key, T& out) {
  if (sec == nullptr) return;
  auto it = sec->find(key);
  if (it == sec->end()) return;
  try {
    out = it->get<T>();
  } catch (const json::exception&) {
    throw std::runtime_error(std::string("provider settings: ") + where + "." + key + " has the wrong type");
  }
}

// A missing key and an empty string both keep `current`. A word outside the pair throws, so a typo
// such as "Present" is not taken for "absent".
bool choice(const json* sec, const char* where, const char* key, const char* yes, const char* no, bool current) {
  std::string value;
  read(sec, where, key, value);
  if (value.empty()) return current;
  if (value == yes) return true;
  if (value == no) return false;
  throw std::runtime_error(std::string("provider settings: ") + where + "." + key + " must be \"" + yes +
                           "\" or \"" + no + "\"");
}

}  // namespace

ProviderSettings ProviderSettings::parse(std::string_view text) {
  // With exceptions turned off, bad syntax yields a discarded value, which then gives the same
  // error as a root that is not an object.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) throw std::runtime_error("provider settings: not a JSON object");
  ProviderSettings s;

  const json* video = section(doc, "rewardedVideo");
  read(video, "rewardedVideo", "ready", s.rewardedVideo.ready);
  read(video, "rewardedVideo", "watched", s.rewardedVideo.watched);

  const json* social = section(doc, "social");
  std::string signIn;
  read(social, "social", "signIn", signIn);
  if (signIn == "success") s.social.signIn = SocialSettings::SignIn::Success;
  else if (signIn == "cancel") s.social.signIn = SocialSettings::SignIn::Cancel;
  else if (signIn == "error") s.social.signIn = SocialSettings::SignIn::Error;
  else if (!signIn.empty()) throw std::runtime_error("provider settings: social.signIn must be success, cancel or error");
  read(social, "social", "userId", s.social.userId);
  read(social, "social", "name", s.social.name);
  read(social, "social", "email", s.social.email);
  if (social && social->contains("friends")) {
    const json& friends = (*social)["friends"];
    if (!friends.is_array()) throw std::runtime_error("provider settings: social.friends must be an array");
    // File order is kept. An entry without id or name is still added, with that string left empty.
    for (const auto& f : friends) {
      SocialFriend friendEntry;
      if (!f.is_object()) throw std::runtime_error("provider settings: social.friends entries must be objects");
      read(&f, "social.friends", "id", friendEntry.id);
      read(&f, "social.friends", "name", friendEntry.name);
      s.social.friends.push_back(std::move(friendEntry));
    }
  }

  const json* push = section(doc, "push");
  s.push.dependenciesAvailable =
      choice(push, "push", "dependencies", "available", "unavailable", s.push.dependenciesAvailable);
  read(push, "push", "token", s.push.token);

  const json* exp = section(doc, "expansion");
  read(exp, "expansion", "phonePlatform", s.expansion.phonePlatform);
  read(exp, "expansion", "storagePath", s.expansion.storagePath);
  s.expansion.mainFilePresent = choice(exp, "expansion", "mainFile", "present", "absent", s.expansion.mainFilePresent);
  s.expansion.downloadSucceeds = choice(exp, "expansion", "download", "succeed", "fail", s.expansion.downloadSucceeds);
  read(exp, "expansion", "loadError", s.expansion.loadError);

  const json* perm = section(doc, "permissions");
  read(perm, "permissions", "denied", s.permissions.denied);
  read(perm, "permissions", "grantOnRequest", s.permissions.grantOnRequest);
  return s;
}

ProviderSettings ProviderSettings::loadFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("provider settings: cannot read " + path);
  std::stringstream text;
  text << in.rdbuf();
  return parse(text.str());
}

ProviderSettings ProviderSettings::loadFromEnvironment() {
  const char* path = std::getenv("ORVANTA_PROVIDER_SETTINGS");
  // An empty variable counts as unset. A path that cannot be read throws instead of falling back
  // to the defaults.
  if (path == nullptr || *path == '\0') return {};
  return loadFile(path);
}

}  // namespace platform
