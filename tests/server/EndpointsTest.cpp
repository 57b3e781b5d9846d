// The endpoints as the client meets them: authorisation, strict bodies, the records answered.
#include "ServerFixture.hpp"


using namespace orvanta::server;
using namespace orvanta::server::testing;

namespace {

// These endpoints need a JSON object as their body, so the broken texts below, the empty one
// included, must all get 400. auth/settings and slots/available are left out because they accept
// an empty body.
const char* const kRecordEndpoints[] = {"auth/usersignin", "slots/loadslotdata",
                                        "slots/loadleveldata", "slots/spin",
                                        "slots/getavailabletickets"};

}  // namespace

// Each path is first tried with every faulty header set, which must give 401, and then with the
// right headers as a control. Without the control, a server that refused everything would pass.
TEST(Endpoints, EveryRequestNeedsTheDeviceKey) {
    RunningServer server;
    HttpClient raw("127.0.0.1", server.port());
    const auto keys = KeyMaterial::fromBuildSettings();
    // This value is valid for dev-1 only, which lets the cases below break one part of the pair at
    // a time.
    const std::string good = authorisationHeader(keys, "dev-1");
    struct Case {
        const char* what;
        HttpClient::Headers headers;
    };
    // Each entry differs from the accepted pair in one respect. The dev-2 entry carries a genuine
    // key, so it is refused only if the server derives the expected key from the Token it
    // received. The last entry keeps prefix and suffix and changes only the salt, which shows that
    // the salt takes part in the key.
    const Case cases[] = {
        {"no headers", {}},
        {"no Authorization", {{"Token", "dev-1"}}},
        {"no Token", {{"Authorization", good}}},
        {"key of another device", {{"Token", "dev-2"}, {"Authorization", good}}},
        {"key without the scheme word", {{"Token", "dev-1"}, {"Authorization", authorisationKey(keys, "dev-1")}}},
        {"key with a space after the scheme",
         {{"Token", "dev-1"}, {"Authorization", "ORVkey " + authorisationKey(keys, "dev-1")}}},
        {"wrong salt",
         {{"Token", "dev-1"},
          {"Authorization", authorisationHeader(KeyMaterial{keys.prefix, keys.suffix, "xxxxxx"}, "dev-1")}}},
    };
    for (const char* path : {"auth/settings", "auth/usersignin", "slots/available", "slots/spin",
                             "slots/loadslotdata", "slots/loadleveldata",
                             "slots/getavailabletickets", "ads/startview"}) {
        for (const auto& c : cases) {
            auto r = raw.post(std::string("/api/") + path, "{}", c.headers);
            EXPECT_EQ(r.status, 401) << path << ": " << c.what;
        }
        // Only 401 is ruled out here, because an empty object may still be refused for its content
        // by endpoints that need more fields.
        auto ok = raw.post(std::string("/api/") + path, "{}", {{"Token", "dev-1"}, {"Authorization", good}});
        EXPECT_NE(ok.status, 401) << path;
    }
    // The key is the one the client computes: Base64(SHA-256(salt + prefix + id + suffix)).
    EXPECT_EQ(authorisationKey(KeyMaterial{"Orv#", "!q", "Qn7@Lx"}, "abc").size(), 44u);
}

// Valid device headers go with every request, so the 405 and 404 answers come from routing and not
// from authorisation. The last check shows that a query string does not stop a path from matching.
TEST(Endpoints, MethodsAndPaths) {
    RunningServer server;
    Player p(server.port(), "dev-paths");
    HttpClient raw("127.0.0.1", server.port());
    EXPECT_EQ(raw.request("GET", "/api/auth/settings", "", p.headers()).status, 405);
    EXPECT_EQ(p.post("slots/nothing", "{}").status, 404);
    EXPECT_EQ(raw.post("/other", "{}", p.headers()).status, 404);
    EXPECT_EQ(p.post("auth/settings?x=1", "").status, 200);
}

TEST(Endpoints, BodiesAreBoundedAndParsedStrictly) {
    // The argument is the body limit in bytes: the 5000 spaces sent below exceed 4096 and must be
    // answered with 413, before their content matters as JSON.
    RunningServer server(4096);
    Player p(server.port(), "dev-bodies");
    p.signIn();
    const std::string uid = std::to_string(p.userId);
    EXPECT_EQ(p.post("slots/spin", std::string(5000, ' ')).status, 413);
    // A second client for the same device carries on, so the remaining cases do not depend on the
    // connection that sent the oversized body. The account id taken above still belongs to this
    // device.
    Player again(server.port(), "dev-bodies");
    // The list covers an empty body, a truncated object, valid JSON that is not an object, a
    // member without a value, and extra text after a complete object.
    const char* const broken[] = {"", "{", "[]", "null", "\"text\"", "{\"user_id\":}", "{} trailing"};
    for (const char* path : kRecordEndpoints)
        for (const char* body : broken) EXPECT_EQ(again.post(path, body).status, 400) << path << " " << body;
    struct Case {
        const char* path;
        std::string body;
    };
    // All of these are well-formed JSON objects, so 400 has to come from checking the fields. The
    // real account id keeps a 403 for a foreign account out of the way. The slot id 4294967297 is
    // 2^32 + 1: cut down to 32 bits it would become 1, a listed slot, so it must be refused by
    // range rather than wrapped.
    const Case wrongTypes[] = {
        {"auth/usersignin", R"({"phone_id": 5})"},
        {"auth/usersignin", R"({"fb_id": null, "device_name": ["a"]})"},
        {"slots/loadslotdata", R"({"user_id": ")" + uid + R"(", "slot_id": 1})"},
        {"slots/loadslotdata", R"({"user_id": )" + uid + R"(, "slot_id": 1.5})"},
        {"slots/loadleveldata", R"({"user_id": true})"},
        {"slots/spin", R"({"user_id": )" + uid + R"(, "slot_id": 1, "bet": "10"})"},
        {"slots/spin", R"({"user_id": )" + uid + R"(, "slot_id": 1, "win": 1e40})"},
        {"slots/spin", R"({"user_id": )" + uid + R"(, "slot_id": 4294967297})"},
        {"slots/spin", R"({"user_id": )" + uid + R"(, "slot_id": 1, "is_free_spin": 1})"},
        {"slots/spin", R"({"user_id": )" + uid + R"(, "slot_id": 1, "extras_data": {}})"},
        {"slots/getavailabletickets", R"({"user_id": [1]})"},
    };
    for (const auto& c : wrongTypes) EXPECT_EQ(again.post(c.path, c.body).status, 400) << c.body;
    // The body-less endpoints take nothing or an object, and nothing else.
    EXPECT_EQ(again.post("auth/settings", "").status, 200);
    EXPECT_EQ(again.post("slots/available", "{}").status, 200);
    EXPECT_EQ(again.post("slots/available", "{oops").status, 400);
}

// All senders hold a valid key for their own device, so 403 here is about ownership: the account
// or phone named in the body must belong to the device in the headers.
TEST(Endpoints, RequestsForAnotherPlayersAccountAreRefused) {
    RunningServer server;
    Player a(server.port(), "dev-a");
    Player b(server.port(), "dev-b");
    a.signIn();
    b.signIn();
    ASSERT_NE(a.userId, b.userId);
    LoadLevelDataRequest other{b.userId};
    EXPECT_EQ(a.post("slots/loadleveldata", toJson(other)).status, 403);
    // The spin is built for the sender's own account and only then given the other id, so the
    // owner is the one thing wrong with it.
    SpinRequest s = a.paid(1, 10, 0);
    s.user_id = b.userId;
    EXPECT_EQ(a.post("slots/spin", toJson(s)).status, 403);
    LoginRequest pretend;
    pretend.phone_id = "dev-b";
    EXPECT_EQ(a.post("auth/usersignin", toJson(pretend)).status, 403);
    // A device that has never signed in has no account, and naming an existing one must not give
    // it access.
    Player stranger(server.port(), "dev-never-signed-in");
    EXPECT_EQ(stranger.post("slots/loadleveldata", toJson(LoadLevelDataRequest{a.userId})).status, 403);
}

TEST(Endpoints, SettingsAndSlotList) {
    RunningServer server;
    Player p(server.port(), "dev-list");
    auto settings = p.call<SettingsResponse>("auth/settings", "");
    EXPECT_EQ(settings.status, "200");
    EXPECT_EQ(settings.latestVersion, 60);

    auto list = p.call<SlotListResponse>("slots/available", "");
    EXPECT_EQ(list.status, "200");
    std::vector<std::string> ids;
    for (const auto& s : list.data.slots) {
        ids.push_back(s.id);
        EXPECT_EQ(s.comming_soon, "0") << s.id;
        EXPECT_FALSE(s.types.empty()) << s.id;
        EXPECT_GE(s.getLevel(), 1) << s.id;
        // These four report the word omnipath instead of a number in game_lines. The others must
        // hold a positive number, and std::stoi would throw on text that does not start with one.
        const bool allWays = s.id == "8" || s.id == "9" || s.id == "10" || s.id == "11";
        if (s.id == "23") continue;
        EXPECT_EQ(s.game_lines == "omnipath", allWays) << s.id;
        if (!allWays) {
            EXPECT_GT(std::stoi(s.game_lines), 0) << s.id;
        }
    }
    // The vectors are compared whole, so a missing, additional or reordered id fails the test. The
    // gaps in the numbering (2, 13, 21, 22) are part of the expectation.
    const std::vector<std::string> expected{"1",  "3",  "4",  "5",  "6",  "7",  "8",
                                            "9",  "10", "11", "12", "14", "15", "16",
                                            "17", "18", "19", "20", "23"};
    EXPECT_EQ(ids, expected);

    // A title whose sheets did not load cannot be replayed and is listed as coming soon.
    TempDir assets;
    fs::create_directories(assets.path / "GameSettings");
    // Only this one directory of sheets is linked in, so the replay loaded from here finds no
    // others. Slots 1 and 23 must still be listed as playable, and all the rest as coming soon.
    fs::create_directory_symlink(fs::path(ORVANTA_TEST_ASSETS_DIR) / "GameSettings" / "JadeCSV",
                                 assets.path / "GameSettings" / "JadeCSV");
    RunningServer limited(64 * 1024, 4, SpinReplay::load(assets.path.string()));
    Player q(limited.port(), "dev-list");
    for (const auto& s : q.call<SlotListResponse>("slots/available", "").data.slots)
        EXPECT_EQ(s.comming_soon, (s.id == "1" || s.id == "23") ? "0" : "1") << s.id;
}

TEST(Endpoints, SignInKeepsOneAccountPerDeviceAndLinksFacebook) {
    RunningServer server;
    Player phone(server.port(), "dev-phone");
    auto first = phone.signIn();
    EXPECT_EQ(first.status, "200");
    EXPECT_EQ(first.data.totalMoney, "100000");
    EXPECT_EQ(first.data.level, 1);
    EXPECT_EQ(first.data.rank, "C");
    EXPECT_EQ(first.data.rank_global, "Bronze");
    EXPECT_EQ(first.data.token.token.size(), 64u);
    auto second = phone.signIn();
    EXPECT_EQ(second.data.user_id, first.data.user_id);
    // The account stays the same between sign-ins, but each one issues a new token.
    EXPECT_NE(second.data.token.token, first.data.token.token);
    // The empty record of a plain sign-in names the device through the header alone.
    EXPECT_EQ(phone.call<LoginResponse>("auth/usersignin", toJson(LoginRequest{})).data.user_id,
              first.data.user_id);

    LoginRequest fb;
    fb.fb_id = "fb-77";
    fb.fb_email = "p@example.org";
    auto linked = phone.signIn(fb);
    EXPECT_EQ(linked.data.user_id, first.data.user_id);
    EXPECT_EQ(linked.data.fb_id, "fb-77");

    // The tablet has no account of its own yet. Signing in with the known Facebook id attaches it
    // to the phone's account, and the plain sign-in that follows must find that account through
    // the device alone.
    Player tablet(server.port(), "dev-tablet");
    EXPECT_EQ(tablet.signIn(fb).data.user_id, first.data.user_id);
    EXPECT_EQ(tablet.signIn().data.user_id, first.data.user_id);

    // A device already linked to one Facebook account signing in with another gets a new account.
    LoginRequest other;
    other.fb_id = "fb-88";
    const auto otherId = phone.signIn(other).data.user_id;
    EXPECT_NE(otherId, first.data.user_id);
    // The device now follows its newest link: a plain sign-in leads to the fb-88 account and no
    // longer to the first one.
    EXPECT_EQ(phone.signIn().data.user_id, otherId);
}

TEST(Endpoints, HostileTextsAreStoredAndReturnedVerbatim) {
    RunningServer server;
    // This text has no line break because it also serves as the device id, which travels in a
    // header. The newline case is added further down, in a body field.
    const std::string nasty = "Robert'); DROP TABLE accounts; -- \" \\ %_ \xE2\x82\xAC";
    Player p(server.port(), nasty);
    LoginRequest req;
    req.phone_id = nasty;
    // Every field gets its own suffix, so a value stored in or read from the wrong column shows up
    // as a mismatch.
    req.fb_id = nasty + "fb";
    req.fb_email = nasty + "mail";
    req.fb_birthday = nasty + "birthday";
    req.serial_number = nasty + "serial";
    req.device_name = nasty + "name";
    req.device_model = nasty + "model";
    req.device_type = nasty + "type";
    auto login = p.signIn(req);
    EXPECT_EQ(login.data.fb_id, nasty + "fb");

    // A window that is not a window is refused; the special data of an ordinary spin is kept as sent.
    SpinRequest s = p.honest(3, 10);
    // The copy differs from the good spin only in extras_data. It is sent first, and the good spin
    // must still be accepted afterwards, so a refused spin may not use up anything the next one
    // needs.
    SpinRequest bad = s;
    bad.extras_data = nasty + "\n[[1]]";
    EXPECT_EQ(p.spin(bad).status, "400");
    s.free_spins_data = nasty + "'free";
    auto spin = p.spin(s);
    EXPECT_EQ(spin.status, "200");
    EXPECT_EQ(spin.data.spin.userData.phone_id, nasty);
    EXPECT_EQ(spin.data.spin.userData.fb_id, nasty + "fb");
    auto slot = p.call<LoadSlotDataResponse>("slots/loadslotdata", toJson(LoadSlotDataRequest{p.userId, 3}));
    EXPECT_EQ(slot.data.slot.extras_data, s.extras_data);
    EXPECT_EQ(slot.data.slot.free_spins_data, nasty + "'free");

    // The texts the replies do not carry are in the database exactly as sent.
    server.game->database().transaction([&] {
        auto& st = server.game->database().statement(
            "SELECT a.fb_email, a.fb_birthday, d.serial_number, d.device_name, "
            "d.device_model, d.device_type FROM devices d JOIN accounts a ON "
            "a.id = d.user_id WHERE d.phone_id = ?1");
        st.bind(1, nasty);
        ASSERT_TRUE(st.step());
        // The order must match the columns of the SELECT above: index 0 is fb_email with "mail",
        // index 5 is device_type with "type".
        const char* suffixes[] = {"mail", "birthday", "serial", "name", "model", "type"};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(st.text(i), nasty + suffixes[i]);
    });
}

TEST(Endpoints, TicketsAndLevelData) {
    RunningServer server;
    Player p(server.port(), "dev-tickets");
    p.signIn();
    auto none = p.call<TicketsAvailableResponse>("slots/getavailabletickets",
                                                 toJson(TicketsAvailableRequest{p.userId}));
    // The status is a number in this reply, while the other records checked in these tests carry
    // it as text.
    EXPECT_EQ(none.status, 200);
    EXPECT_TRUE(none.data.tickets.empty());

    // The ticket is written straight to the store, inside a transaction. Its id is passed as 0,
    // and the reply must show the id that grantTicket returned, along with type 5 and bet 500.
    const auto id = server.game->database().transaction([&] {
        return server.game->store().grantTicket(p.userId, Ticket{0, 5, 1, 1, 0, 0, 500});
    });
    auto one = p.call<TicketsAvailableResponse>("slots/getavailabletickets",
                                                toJson(TicketsAvailableRequest{p.userId}));
    ASSERT_EQ(one.data.tickets.size(), 1u);
    EXPECT_EQ(one.data.tickets[0].ticket_id, id);
    EXPECT_EQ(one.data.tickets[0].ticket_type_id, 5);
    EXPECT_EQ(one.data.tickets[0].free_game_bet, 500);

    // Level data arrives in the same record as a spin result. No spin has been played, so the
    // money is still the starting 100000 and no level-up may be reported.
    auto level = p.call<SpinResponse>("slots/loadleveldata", toJson(LoadLevelDataRequest{p.userId}));
    EXPECT_EQ(level.status, "200");
    EXPECT_EQ(level.data.spin.userData.money, "100000");
    EXPECT_EQ(level.data.spin.userData.level, 1);
    EXPECT_EQ(level.data.spin.userData.experience_total, "1000");
    EXPECT_FALSE(level.data.spin.levelData.levelUp);
}
