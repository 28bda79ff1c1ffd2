#include "platform/arena.h"

#include <gtest/gtest.h>

TEST(Arena, CountsExactlyAndRefusesWhatDoesNotFit) {
  init_arena(100);
  EXPECT_EQ(100u, arena_free_bytes());
  ASSERT_NE(nullptr, arena_allocate(7));
  EXPECT_EQ(93u, arena_free_bytes());
  // Alignment padding counts as used: 7 rounds up to 8, then 16 bytes.
  ASSERT_NE(nullptr, arena_allocate(16, 8));
  EXPECT_EQ(76u, arena_largest_block());
  EXPECT_EQ(nullptr, arena_allocate(77));
  EXPECT_EQ(76u, arena_free_bytes());
  EXPECT_NE(nullptr, arena_allocate(76));
  EXPECT_EQ(0u, arena_free_bytes());
  EXPECT_EQ(nullptr, arena_allocate(1, 8));
  init_arena(k_default_arena_bytes);
  EXPECT_EQ(k_default_arena_bytes, arena_free_bytes());
}
