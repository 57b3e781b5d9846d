// HttpClient: a small blocking HTTP/1.1 client over one keep-alive TCP connection, for the load
// generator and the server's tests (plain POSIX sockets; no TLS, no chunked bodies, no redirects).
// One instance per thread. A failed request closes the connection (it is never resent); the
// next request opens a new one.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace orvanta::server {

struct HttpReply {
    int status = 0;
    std::string body;
    bool keepAlive = true;
};

class HttpClientError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HttpClient {
public:
    HttpClient(std::string host, std::uint16_t port);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    using Headers = std::vector<std::pair<std::string, std::string>>;
    // Sends one request and reads its reply; throws HttpClientError on a network failure.
    HttpReply request(const std::string& method, const std::string& target,
                      const std::string& body, const Headers& headers = {});
    HttpReply post(const std::string& target, const std::string& body,
                   const Headers& headers = {}) {
        return request("POST", target, body, headers);
    }
    // Writes raw bytes and reads one reply (for malformed-request tests).
    HttpReply raw(const std::string& bytes);
    void close();

private:
    void connect();
    void sendAll(const std::string& bytes);
    HttpReply readReply();

    std::string host_;
    std::uint16_t port_;
    int fd_ = -1;
    std::string buffer_;
};

}  // namespace orvanta::server
