#pragma once
// The HTTP client on libcurl's multi interface. post() only queues the transfer; pump() moves
// every transfer along without blocking (curl_multi_perform), starts retries whose delay has
// passed and runs the callbacks of finished requests. Call pump() once per frame from the main
// loop; with nothing pending it costs next to nothing.
//
// Network-level failures (refused or timed-out connection, unresolvable host, connection lost
// before an answer) are retried after HttpOptions::retryDelayMs; an HTTP answer is never retried.
// Not thread-safe: post() and pump() belong to the main loop.
#include <memory>

#include "platform/HttpClient.hpp"

namespace platform {

class CurlHttpClient final : public HttpClient {
 public:
  CurlHttpClient();
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  void post(std::string url, std::string jsonBody, HttpCallback done,
            HttpOptions opts = {}) override;
  void pump() override;
  std::size_t pending() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
