#pragma once
// HTTP client for tests: no network. Replies and failures are queued per URL path suffix
// ("auth/settings" matches "http://host:8084/api/auth/settings"); a request waits until a queued
// entry matches it and is completed inside pump(), one queued entry per request, oldest first.
// Replies follow the same success rule as the real client (2xx and, when required, JSON). Every
// request sent is recorded with the headers it carried: the default headers as they were when it
// was posted (a retry carries the same ones, as with the real client).
#include <deque>
#include <string>
#include <vector>

#include "platform/HttpClient.hpp"

namespace platform {

struct SentHttpRequest {
  std::string url;
  std::string body;
  std::vector<HeaderTable::Entry> headers;
  HttpOptions options;
  std::optional<std::string> header(std::string_view name) const;
};

class ScriptedHttpClient final : public HttpClient {
 public:
  // Queues an HTTP answer (status and body) for the next request whose URL ends with `suffix`.
  void reply(std::string suffix, long status, std::string body);
  // Queues a network failure (no HTTP answer) for the next matching request; counted as one
  // attempt, so with retries the request is retried against the next queued entry.
  void fail(std::string suffix, std::string error = "connection refused");

  void post(std::string url, std::string jsonBody, HttpCallback done,
            HttpOptions opts = {}) override;
  void pump() override;
  std::size_t pending() const override { return waiting_.size(); }

  const std::vector<SentHttpRequest>& sent() const { return sent_; }
  // Requests that ended with a URL ending in `suffix`, oldest first.
  std::vector<SentHttpRequest> sentTo(std::string_view suffix) const;
  std::size_t queued() const { return script_.size(); }

 private:
  struct Scripted {
    std::string suffix;
    bool networkFailure = false;
    long status = 0;
    std::string body;
    std::string error;
  };
  struct Waiting {
    std::string url;
    std::string body;
    HttpCallback done;
    HttpOptions options;
    int attempts = 0;
    std::vector<HeaderTable::Entry> headers;
  };
  std::deque<Scripted> script_;
  std::deque<Waiting> waiting_;
  std::vector<SentHttpRequest> sent_;
};

}  // namespace platform
