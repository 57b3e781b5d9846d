// The notices the server processes of one table send one another: written and read back, and
// texts that are not a notice refused rather than half read.
#include "server/roulette/TableNotice.hpp"

#include <gtest/gtest.h>

using namespace orvanta::server::roulette;

TEST(TableNotice, RoundsPlayersAndSyncReadBackAsWritten) {
  // The id is the largest signed 64-bit value and the second seed the largest signed 32-bit one,
  // so a parser using a narrower type would fail here. The negative seed checks that the sign
  // survives.
  RoundRecord r{9223372036854775807LL, 3, 6000, 12, 36, {-5, 2147483647}, {0, 17, 36}};
  const auto round = parseTableNotice(roundNotice(r));
  // Stops the test on a refused notice, since the lines below dereference the result.
  ASSERT_TRUE(round);
  ASSERT_EQ(round->kind, TableNotice::Kind::Round);
  EXPECT_EQ(round->round.roundId, r.roundId);
  EXPECT_EQ(round->round.phase, 3);
  EXPECT_EQ(round->round.lengthMs, 6000);
  EXPECT_EQ(round->round.elapsedMs, 12);
  EXPECT_EQ(round->round.number, 36);
  EXPECT_EQ(round->round.seeds, r.seeds);
  EXPECT_EQ(round->round.history, r.history);

  RoundRecord first{1, 1, 20000, 0, -1, {0, 0}, {}};  // no history yet
  const auto opened = parseTableNotice(roundNotice(first));
  ASSERT_TRUE(opened);
  EXPECT_TRUE(opened->round.history.empty());
  EXPECT_EQ(opened->round.number, -1);

  // The largest unsigned 64-bit value: a process id read as a signed number would not come back
  // equal.
  const auto players = parseTableNotice(playersNotice(18446744073709551615ULL, 1000));
  ASSERT_TRUE(players);
  EXPECT_EQ(players->kind, TableNotice::Kind::Players);
  EXPECT_EQ(players->process, 18446744073709551615ULL);
  EXPECT_EQ(players->players, 1000);
  ASSERT_TRUE(parseTableNotice(syncNotice()));
  EXPECT_EQ(parseTableNotice(syncNotice())->kind, TableNotice::Kind::Sync);
}

TEST(TableNotice, TextsThatAreNoNoticeAreRefused) {
  // Most round texts break one thing each: phase 4, a missing second seed, a negative length, an
  // empty history item, a wrong separator, and an id of about 1e20, beyond the signed 64-bit limit
  // of about 9.2e18.
  for (const char* text : {"", "X 1", "S 1", "P 1", "P 1 -3", "P 1 2 3", "P x 2", "R 1 4 100 0 -1 0 0 ",
                           "R 1 1 100 0 -1 0", "R 1 1 -100 0 -1 0 0 ", "R 1 1 100 0 -1 0 0 1,,2", "R 1 1 100 0 -1 0 0 1;2",
                           "R 99999999999999999999 1 100 0 -1 0 0 "})
    EXPECT_FALSE(parseTableNotice(text)) << '"' << text << '"';
}
