// The Beast side of HttpServer. One strand per connection; requests of one connection are handled
// one after another, connections in parallel on the I/O threads.
#include <utility>  // before asio: g++ 12 + C++20 need std::exchange declared first

#include "server/HttpServer.hpp"
#include "server/WebSocketHandoff.hpp"

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace orvanta::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// The code is written as a JSON string, not a number: 413 gives {"status":"413"}.
std::string statusBody(int status) {
    return "{\"status\":\"" + std::to_string(status) + "\"}";
}

}  // namespace

// Declared ahead because Impl keeps weak pointers to sessions, while the body of Session needs the
// complete Impl.
class Session;

// State shared by the acceptor, the sessions and the I/O threads. Sessions hold a plain reference
// to it, so it has to outlive them. sessionsMutex guards both perAddress and sessions.
struct HttpServer::Impl {
    Options options;
    HttpHandler handler;
    UpgradeHandler upgrade;
    asio::io_context ioc;
    tcp::acceptor acceptor{ioc};
    asio::steady_timer stopTimer{ioc};
    asio::steady_timer acceptRetry{ioc};
    std::chrono::milliseconds acceptDelay{0};
    std::map<std::string, int> perAddress;  // live connections per peer address (sessionsMutex)
    std::vector<std::thread> threads;
    std::atomic<bool> stopping{false};
    std::atomic<int> liveSessions{0};
    std::mutex sessionsMutex;
    // Weak pointers, so that this list never keeps a finished connection alive; stop uses it to
    // reach those still open.
    std::list<std::weak_ptr<Session>> sessions;
    // Keeps ioc.run() from returning while nothing is pending; stop drops it so the threads can
    // end.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    bool started = false;
    bool stopped = false;

    void doAccept();
    void retryAcceptLater(const beast::error_code& ec);
    void onSessionGone();
    // Counts a new connection of `address`; false when the address already holds its share.
    bool admit(const std::string& address);
    void release(const std::string& address);
};

// One client connection, running the cycle doRead, onRead, answer, onWrite. Each pending operation
// holds a shared pointer to the session, so it lives as long as something is pending and is
// destroyed when a step starts nothing new. The destructor then gives back the address's share and
// the live count.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, HttpServer::Impl& owner, std::string address)
        : stream_(std::move(socket)), owner_(owner), address_(std::move(address)) {
        ++owner_.liveSessions;
    }
    ~Session() {
        owner_.release(address_);
        owner_.onSessionGone();
    }

    void start() {
        // The stream's executor is the strand made in doAccept, so even the first read starts on
        // it.
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->doRead(); });
    }

    // Called at stop: an idle connection is closed now, a busy one after its answer is written.
    void stopWhenIdle() {
        if (handedOff_) return;
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] {
            // Checked on the strand, so it cannot interleave with onRead or onWrite. Closing an
            // idle socket aborts its pending read, and onRead then lets the session end; a busy
            // session is closed by onWrite once it sees stopping.
            if (!self->busy_) {
                beast::error_code ec;
                self->stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
                self->stream_.socket().close(ec);
            }
        });
    }

private:
    void doRead() {
        if (owner_.stopping) {
            close();
            return;
        }
        // A Beast parser serves a single message, so each request gets a new one. buffer_ is kept,
        // since it may already hold the start of the next request.
        parser_.emplace();
        parser_->body_limit(owner_.options.maxBodyBytes);
        parser_->header_limit(16 * 1024);
        stream_.expires_after(owner_.options.idleTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&Session::onRead, shared_from_this()));
    }

    void onRead(beast::error_code ec, std::size_t) {
        // The peer has gone, the idle time ran out or stopWhenIdle closed the socket: there is
        // nobody to answer.
        if (ec == http::error::end_of_stream || ec == asio::error::operation_aborted ||
            ec == beast::error::timeout || ec == asio::error::connection_reset ||
            ec == asio::error::eof) {
            close();
            return;
        }
        // The rest of the body is still unread, so the connection cannot carry another request and
        // is closed after the reply. 11 stands for HTTP/1.1.
        if (ec == http::error::body_limit) {
            answer(HttpResponse{413, statusBody(413)}, false, 11);
            return;
        }
        if (ec) {
            // Any other parse failure: the request cannot be understood.
            if (ec.category() == beast::error_code(http::error::bad_target).category()) {
                // The test compares categories, not the single code bad_target: a malformed
                // request or too large a header gets 400 too, while other errors, such as those of
                // the socket, just close.
                answer(HttpResponse{400, statusBody(400)}, false, 11);
            } else {
                close();
            }
            return;
        }

        auto& req = parser_->get();
        const bool keepAlive = req.keep_alive();
        const unsigned version = req.version();
        if (beast::websocket::is_upgrade(req)) {
            // The upgrade handler takes the connection over (the roulette table's socket), or
            // it is an unknown resource.
            WebSocketHandoff handoff{stream_, req, buffer_};
            // When take returns true, no further read is started here. When it declines, or the
            // server is stopping, the client gets 404 and the connection ends.
            if (owner_.upgrade.take && !owner_.stopping && owner_.upgrade.take(handoff)) {
                handedOff_ = true;
                return;
            }
            answer(HttpResponse{404, statusBody(404)}, false, version);
            return;
        }

        HttpRequest request;
        request.method = std::string(req.method_string());
        request.target = std::string(req.target());
        if (auto it = req.find("Token"); it != req.end()) request.token = std::string(it->value());
        if (auto it = req.find(http::field::authorization); it != req.end())
            request.authorization = std::string(it->value());
        if (auto it = req.find("Request-Id"); it != req.end()) request.requestId = std::string(it->value());
        if (auto it = req.find("Social-Token"); it != req.end()) request.socialToken = std::string(it->value());
        // This is the peer address of the accepted socket, not something read from a request
        // header.
        request.remoteAddress = address_;
        request.body = std::move(req.body());

        busy_ = true;
        HttpResponse response;
        try {
            // The handler runs on the I/O thread itself, so options.threads bounds how many
            // requests are handled at once. An exception let through would leave ioc.run() and end
            // the process, hence the 500.
            response = owner_.handler(request);
        } catch (const std::exception&) {
            response = HttpResponse{500, statusBody(500)};
        }
        answer(std::move(response), keepAlive, version);
    }

    void answer(HttpResponse response, bool keepAlive, unsigned version) {
        busy_ = true;
        // The reply is a member because async_write keeps reading it until onWrite runs.
        res_ = {};
        res_.version(version);
        res_.result(static_cast<http::status>(response.status));
        res_.set(http::field::server, "orvanta-server");
        res_.set(http::field::content_type, response.contentType);
        res_.body() = std::move(response.body);
        res_.keep_alive(keepAlive && !owner_.stopping);
        // Sets Content-Length from the body, so it has to follow the assignment of the body.
        res_.prepare_payload();
        http::async_write(stream_, res_,
                          beast::bind_front_handler(&Session::onWrite, shared_from_this()));
    }

    void onWrite(beast::error_code ec, std::size_t) {
        busy_ = false;
        if (ec || !res_.keep_alive() || owner_.stopping) {
            close();
            return;
        }
        // The next request is read only after the reply is written, which keeps replies in order
        // when a client sends several requests ahead.
        doRead();
    }

    void close() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.socket().close(ec);
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> res_;
    HttpServer::Impl& owner_;
    std::string address_;
    bool busy_ = false;
    std::atomic<bool> handedOff_{false};  // the stream belongs to the upgrade handler now
};

// With a limit of 2, the third simultaneous connection of an address is refused. Each success must
// be matched by one release, which the Session destructor makes.
bool HttpServer::Impl::admit(const std::string& address) {
    std::lock_guard lock(sessionsMutex);
    int& live = perAddress[address];
    if (live >= options.maxConnectionsPerAddress) {
        // operator[] has just created the entry; with a limit of 0 it would otherwise stay in the
        // map for good.
        if (live == 0) perAddress.erase(address);
        return false;
    }
    ++live;
    return true;
}

void HttpServer::Impl::release(const std::string& address) {
    std::lock_guard lock(sessionsMutex);
    auto it = perAddress.find(address);
    if (it != perAddress.end() && --it->second <= 0) perAddress.erase(it);
}

// The delay starts at 0, so failures in a row wait 10, 20, 40 ms and so on up to acceptBackoffMax,
// which must not be below 10 ms because std::clamp needs ordered bounds. A successful accept sets
// it back to 0.
void HttpServer::Impl::retryAcceptLater(const beast::error_code&) {
    // Out of descriptors (or memory) the pending connection stays queued and every retry fails
    // at once: wait, longer each time, so the threads serve the connections already open.
    acceptDelay = std::clamp(acceptDelay * 2, std::chrono::milliseconds(10), options.acceptBackoffMax);
    acceptRetry.expires_after(acceptDelay);
    acceptRetry.async_wait([this](beast::error_code e) {
        if (!e && !stopping) doAccept();
    });
}

// Keeps one accept pending at a time and renews it from its own handler. Each accepted socket gets
// its own strand, which is what serialises the work of a connection.
void HttpServer::Impl::doAccept() {
    acceptor.async_accept(asio::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
        if (ec) {
            if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
            if (!stopping) retryAcceptLater(ec);
            return;
        }
        acceptDelay = std::chrono::milliseconds(0);
        beast::error_code peerError;
        const auto peer = socket.remote_endpoint(peerError);
        // The peer may have gone already, and its address cannot then be read; such connections
        // share the entry "?".
        std::string address = peerError ? std::string("?") : peer.address().to_string();
        if (!stopping && !admit(address)) {
            socket.close(peerError);
        } else if (!stopping) {
            auto session = std::make_shared<Session>(std::move(socket), *this, std::move(address));
            {
                std::lock_guard lock(sessionsMutex);
                // Finished sessions are swept out on each new connection, so the list does not
                // grow with the total ever served.
                sessions.remove_if([](const std::weak_ptr<Session>& s) { return s.expired(); });
                sessions.push_back(session);
            }
            session->start();
        }
        if (!stopping) doAccept();
    });
}

void HttpServer::Impl::onSessionGone() {
    if (--liveSessions == 0 && stopping) {
        // The last session may end on any I/O thread, so the cancel is posted to the loop. It ends
        // the grace period early.
        asio::post(ioc, [this] { stopTimer.cancel(); });
    }
}

// Binds and listens already here, so a port in use is reported by the constructor and port() works
// before start(). Clients that connect earlier wait in the system's queue.
HttpServer::HttpServer(Options options, HttpHandler handler) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    impl_->handler = std::move(handler);
    if (impl_->options.threads < 1) impl_->options.threads = 1;
    const std::string where =
        impl_->options.bindAddress + ":" + std::to_string(impl_->options.port);
    beast::error_code ec;
    auto address = asio::ip::make_address(impl_->options.bindAddress, ec);
    if (ec) throw std::runtime_error("cannot listen on " + where + ": bad address");
    tcp::endpoint endpoint(address, impl_->options.port);
    auto& acc = impl_->acceptor;
    if (acc.open(endpoint.protocol(), ec); ec)
        throw std::runtime_error("cannot listen on " + where + ": " + ec.message());
    acc.set_option(asio::socket_base::reuse_address(true), ec);
    if (acc.bind(endpoint, ec); ec)
        throw std::runtime_error("cannot listen on " + where + ": " + ec.message());
    if (acc.listen(asio::socket_base::max_listen_connections, ec); ec)
        throw std::runtime_error("cannot listen on " + where + ": " + ec.message());
}

HttpServer::~HttpServer() { stop(); }

// Stored without a lock while sessions read it on the I/O threads, so it must be set before
// start().
void HttpServer::setUpgradeHandler(UpgradeHandler handler) { impl_->upgrade = std::move(handler); }

// Asks the socket rather than the options: with port 0 configured, this gives the port the system
// chose. It returns 0 once the acceptor is closed.
std::uint16_t HttpServer::port() const {
    beast::error_code ec;
    auto ep = impl_->acceptor.local_endpoint(ec);
    return ec ? 0 : ep.port();
}

void HttpServer::start() {
    if (impl_->started) return;
    impl_->started = true;
    impl_->work.emplace(impl_->ioc.get_executor());
    impl_->doAccept();
    for (int i = 0; i < impl_->options.threads; ++i) {
        impl_->threads.emplace_back([this] { impl_->ioc.run(); });
    }
}

// Blocks until the I/O threads have ended, so it must not be called from one of them, for instance
// inside a handler. Later calls return at once, which lets the destructor follow an explicit stop.
void HttpServer::stop() {
    auto& d = *impl_;
    if (d.stopped) return;
    d.stopped = true;
    d.stopping = true;
    if (!d.started) return;
    asio::post(d.ioc, [&d] {
        beast::error_code ec;
        d.acceptor.close(ec);
        d.acceptRetry.cancel();
        // Declared outside the lock's scope on purpose: dropping the last pointer runs the Session
        // destructor, whose release locks sessionsMutex again and would deadlock.
        std::vector<std::shared_ptr<Session>> live;
        {
            std::lock_guard lock(d.sessionsMutex);
            for (auto& w : d.sessions)
                if (auto s = w.lock()) live.push_back(std::move(s));
        }
        for (auto& s : live) s->stopWhenIdle();
        if (d.upgrade.stop) d.upgrade.stop();
        // Requests under way get a grace period; past it the loop is stopped regardless.
        if (d.liveSessions > 0) {
            d.stopTimer.expires_after(d.options.stopGrace);
            d.stopTimer.async_wait([&d](beast::error_code e) {
                if (!e) d.ioc.stop();
            });
            // The last session may have gone before the wait began, when its cancel found nothing
            // to cancel; without this second look the full grace would be waited out.
            if (d.liveSessions == 0) d.stopTimer.cancel();
        }
    });
    // Without the guard, run() returns once no work is left or the grace timer stops the loop, and
    // the joins below can finish.
    d.work.reset();
    for (auto& t : d.threads) t.join();
    d.threads.clear();
}

}  // namespace orvanta::server
