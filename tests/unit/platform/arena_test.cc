#include "platform/arena.h"

#include <gtest/gtest.h>

TEST(Arena, CountsExactlyAndRefusesWhatDoesNotFit) {
  ArenaState arena;
  init_arena(arena, 100);
  EXPECT_EQ(100u, arena_free_bytes(arena));
  ASSERT_NE(nullptr, arena_allocate(arena, 7));
  EXPECT_EQ(93u, arena_free_bytes(arena));
  // Alignment padding counts as used: 7 rounds up to 8, then 16 bytes.
  ASSERT_NE(nullptr, arena_allocate(arena, 16, 8));
  EXPECT_EQ(76u, arena_largest_block(arena));
  EXPECT_EQ(nullptr, arena_allocate(arena, 77));
  EXPECT_EQ(76u, arena_free_bytes(arena));
  EXPECT_NE(nullptr, arena_allocate(arena, 76));
  EXPECT_EQ(0u, arena_free_bytes(arena));
  EXPECT_EQ(nullptr, arena_allocate(arena, 1, 8));
  init_arena(arena, k_default_arena_bytes);
  EXPECT_EQ(k_default_arena_bytes, arena_free_bytes(arena));
  release_arena(&arena);
}

// Short texts are copied from the arena as whole blocks, so the bytes after
// the last block must be mapped even when the arena ends on a page.
TEST(Arena, BytesPastTheLastBlockCanBeRead) {
  ArenaState arena;
  init_arena(arena, 4096);
  auto* block = static_cast<unsigned char*>(arena_allocate(arena, 4096));
  ASSERT_NE(nullptr, block);
  unsigned sum = 0;
  for (size_t i = 0; i < k_arena_read_room; ++i) sum += block[4096 + i];
  EXPECT_EQ(0u, sum);  // fresh pages
  release_arena(&arena);
}
