/*
 * Sends HTTP/1.1 requests over a blocking IPv4 socket and cuts the replies out of the received
 * byte stream. request builds the message text and hands it to raw, which connects when fd_ is
 * negative, sends all bytes and then reads one reply. fd_ and buffer_ belong together: buffer_
 * holds bytes from that socket that no reply has used yet, so close resets both. A reply that says
 * Connection: close also leaves fd_ at -1.
 */
#include "server/HttpClient.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <strings.h>

namespace orvanta::server {

HttpClient::HttpClient(std::string host, std::uint16_t port) : host_(std::move(host)), port_(port) {}

HttpClient::~HttpClient() { close(); }

void HttpClient::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    buffer_.clear();
}

void HttpClient::connect() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw HttpClientError(std::string("socket: ") + std::strerror(errno));
    // With Nagle's algorithm off, a small request leaves at once instead of waiting for earlier
    // data to be acknowledged.
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port_);
    // inet_pton takes a dotted IPv4 address and resolves no names, so "localhost" ends here as a
    // bad address.
    if (::inet_pton(AF_INET, host_.c_str(), &addr.sin_addr) != 1) {
        close();
        throw HttpClientError("bad address " + host_);
    }
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // The text is copied before close(), because closing the socket may overwrite errno.
        const std::string reason = std::strerror(errno);
        close();
        throw HttpClientError("connect " + host_ + ":" + std::to_string(port_) + ": " + reason);
    }
}

void HttpClient::sendAll(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take just part of the bytes, hence the loop; MSG_NOSIGNAL turns a vanished peer
        // into an error return instead of a SIGPIPE.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw HttpClientError(std::string("send: ") + std::strerror(errno));
        sent += static_cast<std::size_t>(n);
    }
}

HttpReply HttpClient::readReply() {
    auto fill = [this] {
        char chunk[16 * 1024];
        for (;;) {
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw HttpClientError("connection closed before the reply was complete");
            buffer_.append(chunk, static_cast<std::size_t>(n));
            return;
        }
    };
    std::size_t headerEnd;
    while ((headerEnd = buffer_.find("\r\n\r\n")) == std::string::npos) fill();
    const std::string head = buffer_.substr(0, headerEnd);
    HttpReply reply;
    if (head.size() < 12 || head.compare(0, 5, "HTTP/") != 0)
        throw HttpClientError("not an HTTP reply");
    // In "HTTP/1.1 200 OK" the code starts at index 9, and the size check above ensures its three
    // characters exist.
    reply.status = std::stoi(head.substr(9, 3));
    std::size_t length = 0;
    std::size_t pos = head.find("\r\n");
    while (pos != std::string::npos && pos < head.size()) {
        const std::size_t next = head.find("\r\n", pos + 2);
        // pos is the line break before the header line. For "HTTP/1.1 200 OK", a break and "A: b",
        // pos is 15 and the size 21, so 4 characters are taken from index 17.
        const std::string line = head.substr(pos + 2, (next == std::string::npos ? head.size() : next) - pos - 2);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            const std::string name = line.substr(0, colon);
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            if (strcasecmp(name.c_str(), "Content-Length") == 0) length = std::stoul(value);
            if (strcasecmp(name.c_str(), "Connection") == 0 && strcasecmp(value.c_str(), "close") == 0)
                reply.keepAlive = false;
        }
        pos = next;
    }
    const std::size_t bodyStart = headerEnd + 4;
    while (buffer_.size() < bodyStart + length) fill();
    reply.body = buffer_.substr(bodyStart, length);
    // Bytes beyond this body stay in the buffer as the start of the next reply.
    buffer_.erase(0, bodyStart + length);
    if (!reply.keepAlive) close();
    return reply;
}

HttpReply HttpClient::request(const std::string& method, const std::string& target,
                              const std::string& body, const Headers& headers) {
    std::string msg = method + " " + target + " HTTP/1.1\r\nHost: " + host_ + "\r\n";
    for (const auto& [name, value] : headers) msg += name + ": " + value + "\r\n";
    msg += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n";
    msg += body;
    return raw(msg);
}

HttpReply HttpClient::raw(const std::string& bytes) {
    // No retry here: a request that may have reached the server is never sent twice.
    if (fd_ < 0) connect();
    try {
        sendAll(bytes);
        return readReply();
    } catch (const HttpClientError&) {
        close();
        throw;
    }
}

}  // namespace orvanta::server
