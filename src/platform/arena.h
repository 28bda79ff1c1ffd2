// The heap arena: one fixed block from which the stored words, the category
// lists and the structure store are taken. Nothing is ever freed, so the
// free bytes are the largest free block too, and the memory figures of the
// information report are exact and repeatable.
#pragma once

#include <cstddef>

constexpr size_t k_default_arena_bytes = 16u << 20;
// Any block may be read this many bytes past its end, into the next block
// or into room the arena maps after its last byte, so that short texts
// stored there can be copied as whole blocks. That room is not counted.
constexpr size_t k_arena_read_room = 64;

// The arena of a loaded set.
struct ArenaState {
  unsigned char* base = nullptr;
  size_t size = 0;
  size_t used = 0;
};

// Replaces the arena with a fresh one of `bytes` (pages are touched only as
// they are used). Tests call it with small sizes to reach the limits.
void init_arena(ArenaState& arena, size_t bytes);

// A block of exactly n bytes starting on `alignment` (a power of two; the
// padding before it counts as used), or nullptr when it does not fit.
void* arena_allocate(ArenaState& arena, size_t n, size_t alignment = 1);

size_t arena_free_bytes(const ArenaState& arena);
size_t arena_largest_block(const ArenaState& arena);

// Gives the arena's pages back; it holds nothing after.
void release_arena(ArenaState* arena);
