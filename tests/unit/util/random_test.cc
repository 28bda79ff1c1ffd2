#include "util/random.h"

#include <gtest/gtest.h>

// Each value worked out from seed := seed * 134775813 + 1 (mod 2^32) and
// (seed div 65536) mod n.
TEST(Random, FollowsTheSequenceFromAKnownSeed) {
  RandomState random;
  set_random_seed(random, 0);
  EXPECT_EQ(0, random_below(random, 0));     // seed 1; n = 0 still advances it
  EXPECT_EQ(6, random_below(random, 10));    // seed 134775814
  EXPECT_EQ(29, random_below(random, 100));  // seed 3698175007
  EXPECT_EQ(276, random_below(random, 1000));  // seed 870078620
  EXPECT_EQ(17886, random_below(random, 65536));
  EXPECT_EQ(1, random_below(random, 7));

  set_random_seed(random, 0x12345678u);
  EXPECT_EQ(59, random_below(random, 100));  // seed 0xCB5B9059
  EXPECT_EQ(31, random_below(random, 100));  // seed 0x79FFB5BE
  EXPECT_EQ(16, random_below(random, 100));  // seed 0xD9A484B7
}

TEST(Random, ClockSeedPutsTheTimeIntoBothHalves) {
  // 13:45:30.07: low half 13 * 256 + 45, high half 30 * 256 + 7.
  EXPECT_EQ((7687u << 16) | 3373u, seed_from_clock(13, 45, 30, 7));
}

TEST(Random, ScriptReplacesTheSequenceAndRecordsWhatWasAsked) {
  RandomState random;
  const int values[] = {3, 12};
  RandomScript script = {values, 2, 0, {}, 0};
  script_random_for_testing(random, &script);
  EXPECT_EQ(3, random_below(random, 8));
  EXPECT_EQ(2, random_below(random, 5));  // 12 mod 5
  EXPECT_EQ(0, random_below(random, 4));  // exhausted
  script_random_for_testing(random, nullptr);
  ASSERT_EQ(3, script.asked_count);
  EXPECT_EQ(8, script.asked[0]);
  EXPECT_EQ(5, script.asked[1]);
}
