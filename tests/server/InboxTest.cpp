// The players' inbox: messages listed and counted at sign-in, a gift's coins booked once in the
// transaction that marks it collected, and every refusal leaving balance and inbox as they were.
#include "ServerFixture.hpp"

#include "server/Inbox.hpp"

#include <limits>
#include <stdexcept>

using namespace orvanta::server;
using namespace orvanta::server::testing;

namespace {

// Members are built in order of declaration, so the server must stay above the players, who need
// its port. Each test gets a new fixture and with it a new server.
class InboxTest : public ::testing::Test {
protected:
    RunningServer server;
    Player alice{server.port(), "inbox-device-a"};
    Player bob{server.port(), "inbox-device-b"};

    void SetUp() override {
        // Signing in creates the account and fills in userId, which the helpers below put into
        // their requests.
        alice.signIn();
        bob.signIn();
    }
    std::int64_t balanceOf(Player& p) {
        LoadLevelDataRequest req;
        req.user_id = p.userId;
        return money(p.call<SpinResponse>("slots/loadleveldata", toJson(req)));
    }
    MessagesAvailableResponse list(Player& p) {
        MessagesAvailableRequest req;
        req.user_id = p.userId;
        return p.call<MessagesAvailableResponse>("slots/getavailablemessages", toJson(req));
    }
    HttpReply collect(Player& p, std::int64_t messageId, std::int32_t asUser = 0) {
        MessagesCollectRequest req;
        // The request still goes out as p's device, so a nonzero asUser makes the body name an
        // account other than the sender's.
        req.user_id = asUser != 0 ? asUser : p.userId;
        req.message_id = static_cast<std::int32_t>(messageId);
        return p.post("slots/collectmessage", toJson(req));
    }
    std::int64_t send(Player& p, const char* text, std::int64_t coins) {
        // Goes straight to the database, as the operator command does, without an HTTP request.
        sendOperatorMessage(server.game->database(), std::to_string(p.userId), text, coins);
        // The new id is taken from the end of the list, which works because messages are listed in
        // the order they were sent.
        return list(p).data.messages.back().id;
    }
};

TEST_F(InboxTest, ListsCountsAndBooksAGiftOnce) {
    const std::int64_t notice = send(alice, "Welcome to the tables", 0);
    const std::int64_t gift = send(alice, "A gift from the house", 2500);
    EXPECT_EQ(alice.signIn().data.messages_count, 2);
    // Bob's zero shows that messages are counted per account; it also shows that the default
    // configuration sends no welcome gift.
    EXPECT_EQ(bob.signIn().data.messages_count, 0);

    const auto listed = list(alice);
    EXPECT_EQ(listed.status, 200);
    ASSERT_EQ(listed.data.messages.size(), 2u);
    EXPECT_EQ(listed.data.messages[0].value_type_id, Inbox::kNotice);
    EXPECT_EQ(listed.data.messages[0].message, "Welcome to the tables");
    EXPECT_EQ(listed.data.messages[1].value_type_id, Inbox::kGift);
    EXPECT_EQ(listed.data.messages[1].message_value, "2500");
    EXPECT_EQ(listed.data.messages[1].user_id, std::to_string(alice.userId));

    const std::int64_t before = balanceOf(alice);
    auto r = collect(alice, gift);
    ASSERT_EQ(r.status, 200) << r.body;
    MessagesCollectResponse reply;
    ASSERT_TRUE(fromJson(r.body, reply));
    EXPECT_EQ(reply.status, "200");
    EXPECT_EQ(reply.data.value_type, 2);
    EXPECT_EQ(reply.data.value, 2500);
    EXPECT_EQ(balanceOf(alice), before + 2500);

    // A repeated collect (a retry, a second tap) books nothing more.
    EXPECT_EQ(collect(alice, gift).status, 404);
    EXPECT_EQ(balanceOf(alice), before + 2500);

    // A notice credits nothing.
    r = collect(alice, notice);
    ASSERT_EQ(r.status, 200) << r.body;
    ASSERT_TRUE(fromJson(r.body, reply));
    // reply still holds the gift's value_type of 2 at this point, so the check also fails if
    // parsing leaves the field untouched.
    EXPECT_NE(reply.data.value_type, 2);
    EXPECT_EQ(balanceOf(alice), before + 2500);
    EXPECT_TRUE(list(alice).data.messages.empty());
    EXPECT_EQ(alice.signIn().data.messages_count, 0);
}

TEST_F(InboxTest, RefusalsBookNothing) {
    const std::int64_t alicesGift = send(alice, "For Alice", 1000);
    struct Case {
        const char* what;
        Player* caller;
        std::int64_t messageId;
        std::int32_t asUser;  // 0: the caller's own id
        int status;
    };
    // Someone else's message gets the same 404 as one that does not exist, so the answer does not
    // reveal that the id is in use. Only a body naming a foreign account gets 403.
    const Case cases[] = {
        {"another player's message", &bob, alicesGift, 0, 404},
        {"an unknown message", &alice, alicesGift + 1000, 0, 404},
        {"a negative id", &alice, -1, 0, 404},
        {"a body naming another account", &bob, alicesGift, alice.userId, 403},
    };
    // Both balances are taken once, before the loop, so a coin booked by one case would also show
    // in the cases after it.
    const std::int64_t aliceBefore = balanceOf(alice), bobBefore = balanceOf(bob);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(collect(*c.caller, c.messageId, c.asUser).status, c.status);
        EXPECT_EQ(balanceOf(alice), aliceBefore);
        EXPECT_EQ(balanceOf(bob), bobBefore);
        // Alice's gift must survive each refusal, including Bob's attempts to collect it.
        EXPECT_EQ(list(alice).data.messages.size(), 1u);
    }
    // Here user_id is text where a number belongs, so the request fails at parsing and not at the
    // account check.
    EXPECT_EQ(bob.post("slots/collectmessage", R"({"user_id":"x","message_id":1})").status, 400);
}

TEST_F(InboxTest, AGiftThatWouldOverflowTheBalanceStaysUncollected) {
    const std::int64_t gift = send(alice, "Too much", 10);
    server.game->database().transaction([&] {
        Account a = *server.game->store().account(alice.userId);
        // Leaves room for 5 more coins, so the gift of 10 would pass the top of the range by 5.
        a.balance = std::numeric_limits<std::int64_t>::max() - 5;
        server.game->store().saveProgress(a);
    });
    EXPECT_EQ(collect(alice, gift).status, 422);
    EXPECT_EQ(balanceOf(alice), std::numeric_limits<std::int64_t>::max() - 5);
    EXPECT_EQ(list(alice).data.messages.size(), 1u);  // the mark was rolled back with the credit
}

TEST_F(InboxTest, OperatorCommandChecksEveryArgumentFirst) {
    Database& db = server.game->database();
    struct Bad {
        const char* to;
        const char* text;
        std::int64_t coins;
    };
    // "12x" catches a parser that stops at the first wrong character and would read 12. "999999"
    // is a well-formed id that has no account.
    for (const Bad& b : {Bad{"abc", "hi", 0}, Bad{"0", "hi", 0}, Bad{"-3", "hi", 0}, Bad{"12x", "hi", 0},
                         Bad{"999999", "hi", 0}, Bad{"1", "", 0}, Bad{"1", "hi", -5}}) {
        SCOPED_TRACE(std::string(b.to) + " / " + b.text);
        EXPECT_THROW(sendOperatorMessage(db, b.to, b.text, b.coins), std::invalid_argument);
    }
    // One byte over the limit, the smallest text that must be refused for its length.
    EXPECT_THROW(sendOperatorMessage(db, "1", std::string(Inbox::kMaxTextBytes + 1, 'x'), 0), std::invalid_argument);
    EXPECT_TRUE(list(alice).data.messages.empty());

    // The result is the number of messages written, one for each of the two accounts.
    EXPECT_EQ(sendOperatorMessage(db, "all", "Happy holidays", 300), 2);
    for (Player* p : {&alice, &bob}) {
        const auto messages = list(*p).data.messages;
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].message_value, "300");
    }
}

TEST(InboxWelcome, ANewAccountFindsItsWelcomeGiftOnce) {
    ServerConfig config;
    config.welcomeGift = 5000;
    // The fixture's server runs on the default configuration, so this test starts its own with the
    // gift set.
    RunningServer server{64 * 1024, 4, shippedReplay(), config};
    Player p{server.port(), "inbox-welcome"};
    EXPECT_EQ(p.signIn().data.messages_count, 1);
    EXPECT_EQ(p.signIn().data.messages_count, 1);  // a second sign-in creates nothing
    MessagesAvailableRequest req;
    req.user_id = p.userId;
    const auto messages = p.call<MessagesAvailableResponse>("slots/getavailablemessages", toJson(req)).data.messages;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].value_type_id, Inbox::kGift);
    EXPECT_EQ(messages[0].message_value, "5000");
}

}  // namespace
