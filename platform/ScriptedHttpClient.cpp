/*
 * Matches waiting requests with scripted answers in place of a network. post() records the request
 * and parks it; pump() walks the parked requests in post order, takes the first scripted entry
 * whose suffix fits, and either completes the request or sends it again. A request with no
 * matching entry stays parked.
 */
#include "platform/ScriptedHttpClient.hpp"

#include <algorithm>

namespace platform {
namespace {

// Plain text match with no regard for path segments: "me" also matches a URL ending in "name". The
// size test keeps the subtraction from wrapping.
bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::optional<std::string> SentHttpRequest::header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (headerNameEquals(n, name)) return v;
  }
  return std::nullopt;
}

void ScriptedHttpClient::reply(std::string suffix, long status, std::string body) {
  script_.push_back({std::move(suffix), false, status, std::move(body), {}});
}

void ScriptedHttpClient::fail(std::string suffix, std::string error) {
  script_.push_back({std::move(suffix), true, 0, {}, std::move(error)});
}

void ScriptedHttpClient::post(std::string url, std::string jsonBody, HttpCallback done,
                              HttpOptions opts) {
  sent_.push_back({url, jsonBody, defaultHeaders().entries(), opts});
  // Attempts start at 1 because the post itself is the first send.
  waiting_.push_back({std::move(url), std::move(jsonBody), std::move(done), opts, 1, defaultHeaders().entries()});
}

void ScriptedHttpClient::pump() {
  // Callbacks run after the queue walk, so a callback that posts again is served next pump.
  std::vector<std::pair<HttpCallback, HttpResponse>> finished;
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    auto entry = std::find_if(script_.begin(), script_.end(),
                              [&](const Scripted& s) { return endsWith(it->url, s.suffix); });
    if (entry == script_.end()) {
      ++it;
      continue;
    }
    Scripted s = std::move(*entry);
    script_.erase(entry);
    // With retries = 1 the first failure passes (1 <= 1) and the request waits for the next pump;
    // a second one does not (2 <= 1) and ends it with attempts = 2. An HTTP error status is not
    // retried.
    if (s.networkFailure && it->attempts <= it->options.retries) {
      ++it->attempts;
      sent_.push_back({it->url, it->body, it->headers, it->options});
      ++it;
      continue;
    }
    HttpResponse response;
    if (s.networkFailure) {
      response.error = s.error;
    } else {
      response = classifyResponse(s.status, std::move(s.body), it->options.requireJson);
    }
    response.attempts = it->attempts;
    finished.emplace_back(std::move(it->done), std::move(response));
    it = waiting_.erase(it);
  }
  // A callback may post, which would invalidate the iterator if it ran during the walk above.
  for (auto& [done, response] : finished) {
    if (done) done(response);
  }
}

std::vector<SentHttpRequest> ScriptedHttpClient::sentTo(std::string_view suffix) const {
  std::vector<SentHttpRequest> out;
  for (const auto& s : sent_) {
    if (endsWith(s.url, suffix)) out.push_back(s);
  }
  return out;
}

}  // namespace platform
