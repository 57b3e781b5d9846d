#include "platform/CurlHttpClient.hpp"

#include <curl/curl.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <list>
#include <mutex>
#include <stdexcept>

#include "platform/Log.hpp"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

bool isNetworkFailure(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      return true;
    default:
      return false;
  }
}

size_t collectBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

std::string headersForLog(const std::vector<HeaderTable::Entry>& headers) {
  std::string out;
  for (const auto& [name, value] : headers) {
    if (!out.empty()) out += ", ";
    out += name + ": " + maskHeader(name, value);
  }
  return out;
}

}  // namespace

struct CurlHttpClient::Impl {
  struct Transfer {
    std::string url;
    std::string body;
    HttpCallback done;
    HttpOptions options;
    std::vector<HeaderTable::Entry> headers;  // default headers as they were when posted
    int attempts = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;  // must outlive the easy handle that points at it
    std::string responseBody;
    Clock::time_point retryAt{};
    bool waitingForRetry = false;
  };

  CURLM* multi = nullptr;
  std::list<Transfer> transfers;  // stable addresses: easy handles point back at their entry

  void start(Transfer& t) {
    ++t.attempts;
    t.responseBody.clear();
    t.waitingForRetry = false;
    t.easy = curl_easy_init();
    if (t.easy == nullptr) throw std::runtime_error("curl_easy_init failed");
    for (const auto& [name, value] : t.headers) {
      t.headerList = curl_slist_append(t.headerList, (name + ": " + value).c_str());
    }
    t.headerList = curl_slist_append(t.headerList, "Content-Type: application/json");
    // curl would otherwise wait for a 100-continue answer before large bodies.
    t.headerList = curl_slist_append(t.headerList, "Expect:");
    curl_easy_setopt(t.easy, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(t.easy, CURLOPT_POST, 1L);
    curl_easy_setopt(t.easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
    curl_easy_setopt(t.easy, CURLOPT_COPYPOSTFIELDS, t.body.c_str());
    curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headerList);
    curl_easy_setopt(t.easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, static_cast<long>(t.options.timeoutMs));
    curl_easy_setopt(t.easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.options.timeoutMs));
    curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, &collectBody);
    curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, &t.responseBody);
    curl_easy_setopt(t.easy, CURLOPT_PRIVATE, &t);
    // libcurl quietly sends a request again when a reused keep-alive connection dies before any
    // answer; for a spin report that the server has already booked, that books it twice. A fresh
    // connection per request closes that door (the client sends a few requests a second at most).
    curl_easy_setopt(t.easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, "http,https");
    if (t.options.debugLog) {
      log().debug("HTTP POST {} (attempt {}) headers [{}] body {}", t.url, t.attempts,
                  headersForLog(t.headers), maskJsonSecrets(t.body));
    }
    curl_multi_add_handle(multi, t.easy);
  }

  void release(Transfer& t) {
    if (t.easy) {
      curl_multi_remove_handle(multi, t.easy);
      curl_easy_cleanup(t.easy);
      t.easy = nullptr;
    }
    curl_slist_free_all(t.headerList);
    t.headerList = nullptr;
  }
};

CurlHttpClient::CurlHttpClient() : impl_(std::make_unique<Impl>()) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  impl_->multi = curl_multi_init();
  if (impl_->multi == nullptr) throw std::runtime_error("curl_multi_init failed");
}

CurlHttpClient::~CurlHttpClient() {
  for (auto& t : impl_->transfers) impl_->release(t);
  curl_multi_cleanup(impl_->multi);
}

void CurlHttpClient::post(std::string url, std::string jsonBody, HttpCallback done,
                          HttpOptions opts) {
  auto& t = impl_->transfers.emplace_back();
  t.url = std::move(url);
  t.body = std::move(jsonBody);
  t.done = std::move(done);
  t.options = opts;
  t.headers = defaultHeaders().entries();
  impl_->start(t);
}

std::size_t CurlHttpClient::pending() const { return impl_->transfers.size(); }

void CurlHttpClient::pump() {
  Impl& m = *impl_;
  if (m.transfers.empty()) return;
  const auto now = Clock::now();
  for (auto& t : m.transfers) {
    if (t.waitingForRetry && now >= t.retryAt) m.start(t);
  }
  int running = 0;
  curl_multi_perform(m.multi, &running);

  std::vector<std::pair<HttpCallback, HttpResponse>> finished;
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(m.multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    // The result must be read before the handle is removed: removal invalidates the message.
    const CURLcode code = msg->data.result;
    CURL* easy = msg->easy_handle;
    Impl::Transfer* t = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // A request that has gone out may have been acted on (a spin booked) even when its answer is
    // lost, so only a request that never left is sent again.
    long requestBytesSent = 0;
    curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &requestBytesSent);
    m.release(*t);

    if (code != CURLE_OK && isNetworkFailure(code) && requestBytesSent == 0 &&
        t->attempts <= t->options.retries) {
      if (t->options.debugLog) {
        log().debug("HTTP POST {} failed ({}), retrying", t->url, curl_easy_strerror(code));
      }
      t->waitingForRetry = true;
      t->retryAt = Clock::now() + std::chrono::milliseconds(t->options.retryDelayMs);
      continue;
    }
    HttpResponse response;
    if (code != CURLE_OK) {
      response.error = curl_easy_strerror(code);
    } else {
      response = classifyResponse(status, std::move(t->responseBody), t->options.requireJson);
    }
    response.attempts = t->attempts;
    if (t->options.debugLog) {
      log().debug("HTTP POST {} -> status {} {} body {}", t->url, response.status,
                  response.ok ? "ok" : response.error, maskJsonSecrets(response.body));
    }
    finished.emplace_back(std::move(t->done), std::move(response));
    m.transfers.remove_if([t](const Impl::Transfer& x) { return &x == t; });
  }
  // Callbacks run last, so one that posts again finds the client in a settled state.
  for (auto& [done, response] : finished) {
    if (done) done(response);
  }
}

}  // namespace platform
