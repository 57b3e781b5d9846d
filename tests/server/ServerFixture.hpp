// A game server on an ephemeral loopback port with a database in a fresh temporary folder, and
// a client that signs requests like the game client does.
#pragma once

#include "net/records/Requests.hpp"
#include "net/records/Responses.hpp"
#include "platform/SocialToken.hpp"
#include "server/AuthKey.hpp"
#include "server/ClientPlay.hpp"
#include "server/GameServer.hpp"
#include "server/HttpClient.hpp"
#include "server/HttpServer.hpp"
#include "server/Titles.hpp"
#include "tests/server/TestStore.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvanta::server::testing {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path;
    TempDir() {
        static std::atomic<int> counter{0};
        path = fs::temp_directory_path() /
               ("orv-server-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// The shipped titles' bounds and engines, set up once for every server of the test program.
inline const WinBounds& shippedBounds() {
    static const WinBounds bounds = WinBounds::load(ORVANTA_TEST_ASSETS_DIR);
    return bounds;
}
inline const std::shared_ptr<SpinReplay>& shippedReplay() {
    static const auto replay = SpinReplay::load(ORVANTA_TEST_ASSETS_DIR);
    return replay;
}

struct RunningServer {
    TempDir dir;
    std::unique_ptr<GameServer> game;
    std::unique_ptr<HttpServer> http;

    explicit RunningServer(std::size_t maxBody = 64 * 1024, int threads = 4,
                           std::shared_ptr<SpinReplay> replay = shippedReplay(),
                           ServerConfig config = {}, HttpServer::Options o = {}) {
        config.databasePath = testDatabase(dir.path);
        config.assetsRoot = ORVANTA_TEST_ASSETS_DIR;
        config.replay = std::move(replay);
        game = std::make_unique<GameServer>(config, shippedBounds());
        o.port = 0;
        o.maxBodyBytes = maxBody;
        o.threads = threads;
        http = std::make_unique<HttpServer>(o, [this](const HttpRequest& r) { return game->handle(r); });
        http->start();
    }
    std::uint16_t port() const { return http->port(); }
};

class Player {
public:
    Player(std::uint16_t port, std::string device)
        : http_("127.0.0.1", port), device_(std::move(device)) {}

    HttpClient::Headers headers() const {
        return {{"Token", device_},
                {"Authorization", authorisationHeader(KeyMaterial::fromBuildSettings(), device_)}};
    }
    HttpReply post(const std::string& path, const std::string& body, const HttpClient::Headers& extra = {}) {
        auto h = headers();
        h.insert(h.end(), extra.begin(), extra.end());
        HttpClient& via = spread_.empty() ? http_ : *spread_[next_++ % spread_.size()];
        return via.post("/api/" + path, body, h);
    }
    // From now on each request goes to the next of these servers in turn (servers sharing one
    // database).
    void spreadOver(const std::vector<std::uint16_t>& ports) {
        spread_.clear();
        for (auto port : ports) spread_.push_back(std::make_unique<HttpClient>("127.0.0.1", port));
    }
    template <class Reply>
    Reply call(const std::string& path, const std::string& body) {
        auto r = post(path, body);
        EXPECT_EQ(r.status, 200) << path << ": " << r.body;
        Reply reply;
        std::string error;
        EXPECT_TRUE(fromJson(r.body, reply, &error)) << error;
        return reply;
    }
    // Signs in as the client does: a sign-in with an fb_id carries the local social network's
    // token of that id.
    LoginResponse signIn(LoginRequest req = {}) {
        if (req.phone_id.empty()) req.phone_id = device_;
        HttpClient::Headers proof;
        if (!req.fb_id.empty()) {
            const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                std::chrono::system_clock::now().time_since_epoch());
            proof.emplace_back("Social-Token",
                               platform::makeSocialToken(orvanta::build::kSocialTokenKey, req.fb_id, now.count() + 600));
        }
        auto reply = post("auth/usersignin", toJson(req), proof);
        EXPECT_EQ(reply.status, 200) << reply.body;
        LoginResponse r;
        EXPECT_TRUE(fromJson(reply.body, r));
        userId = r.data.user_id;
        return r;
    }
    SpinResponse spin(SpinRequest req) {
        req.user_id = userId;
        return call<SpinResponse>("slots/spin", toJson(req));
    }
    SpinRequest paid(std::int32_t slot, std::int64_t bet, std::int64_t win) const {
        SpinRequest s;
        s.user_id = userId;
        s.slot_id = slot;
        s.bet = bet;
        s.win = win;
        s.extras_data = "[[1,2,3],[4,5,6],[7,8,9],[1,2,3],[4,5,6]]";
        return s;
    }
    // The next honest report of `slot` at `bet`, played by this player's own client engine of
    // that title (a series keeps its bet).
    SpinRequest honest(std::int32_t slot, std::int64_t bet, bool buy = false) {
        auto it = clients_.find(slot);
        if (it == clients_.end())
            it = clients_.emplace(slot, std::make_unique<ClientPlay>(*findTitle(slot), ORVANTA_TEST_ASSETS_DIR,
                                                                     seed_ + static_cast<std::uint32_t>(slot)))
                     .first;
        SpinRequest s = it->second->next(bet, buy);
        s.user_id = userId;
        return s;
    }
    // Honest reports of `slot` until one satisfies `wanted` (at most `limit` are played; every
    // one before it is booked and must be accepted).
    template <class Wanted>
    SpinRequest playUntil(std::int32_t slot, std::int64_t bet, Wanted&& wanted, int limit = 20000) {
        for (int i = 0; i < limit; ++i) {
            SpinRequest s = honest(slot, bet);
            if (wanted(s)) return s;
            EXPECT_EQ(spin(s).status, "200") << "honest spin " << i << " refused";
        }
        ADD_FAILURE() << "no such spin in " << limit << " games";
        return honest(slot, bet);
    }
    const std::string& device() const { return device_; }
    std::int32_t userId = 0;

private:
    HttpClient http_;
    std::vector<std::unique_ptr<HttpClient>> spread_;
    std::size_t next_ = 0;
    std::string device_;
    std::uint32_t seed_ = static_cast<std::uint32_t>(std::hash<std::string>{}(device_));
    std::map<std::int32_t, std::unique_ptr<ClientPlay>> clients_;
};

inline std::int64_t money(const SpinResponse& r) { return std::stoll(r.data.spin.userData.money); }

}  // namespace orvanta::server::testing
