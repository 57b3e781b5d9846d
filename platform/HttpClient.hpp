#pragma once
// HTTP client posting JSON bodies, with a default-header table added to every request.
//
// post() returns at once; the callback runs later, only inside pump(), which the client's frame
// loop calls once per frame, so completions never run concurrently with screen code. ok means the
// transport succeeded, the status is 2xx and (with requireJson) the body is valid JSON; an HTTP
// error status or an unreadable body is a failure with `error` set and the status and body kept.
// Failures at the network level (connection refused, timeout, unreachable host) are sent again up
// to `retries` more times after a short delay; HTTP statuses are never retried.
//
// With debug logging on, the request and the response are written to platform::log() with the
// values of the "Authorization" and "Token" headers and of JSON fields named token, password or
// Authorization replaced by "***".
//
// A client must outlive its pending requests' callbacks only as far as pump() goes: destroying it
// drops pending requests without calling their callbacks.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct HttpResponse {
  bool ok = false;
  long status = 0;  // 0 when no HTTP answer arrived
  std::string body;
  std::string error;  // empty when ok
  int attempts = 0;   // how many times the request was sent
};
using HttpCallback = std::function<void(const HttpResponse&)>;

struct HttpOptions {
  int timeoutMs = 10000;
  int retries = 3;
  bool requireJson = true;
  bool debugLog = true;
  int retryDelayMs = 200;
};

// Header names compare case-insensitively; set() replaces a header of the same name and keeps
// the order of first insertion.
class HeaderTable {
 public:
  using Entry = std::pair<std::string, std::string>;
  void set(std::string_view name, std::string_view value);
  void erase(std::string_view name);
  std::optional<std::string> get(std::string_view name) const;
  bool contains(std::string_view name) const { return get(name).has_value(); }
  void clear() { entries_.clear(); }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

class HttpClient {
 public:
  virtual ~HttpClient();
  virtual void post(std::string url, std::string jsonBody, HttpCallback done,
                    HttpOptions opts = {}) = 0;
  virtual void pump() = 0;
  virtual std::size_t pending() const = 0;
  HeaderTable& defaultHeaders() { return defaultHeaders_; }
  const HeaderTable& defaultHeaders() const { return defaultHeaders_; }

 private:
  HeaderTable defaultHeaders_;
};

// The shared success rule: fills ok and error from the status and body of an HTTP answer.
HttpResponse classifyResponse(long status, std::string body, bool requireJson);

// Log helpers (also used by the implementations): the JSON text with the values of the fields
// named token, password or Authorization (at any depth) replaced by "***"; text that is not JSON
// is returned unchanged. maskHeader gives "***" for the Authorization and Token headers.
std::string maskJsonSecrets(std::string_view body);
std::string maskHeader(std::string_view name, std::string_view value);
bool headerNameEquals(std::string_view a, std::string_view b);

}  // namespace platform
