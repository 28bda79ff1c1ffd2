/*
 * Bump allocation over one anonymous mapping: arena_allocate only moves `used` forward, and
 * release_arena unmaps the whole block, ending every pointer handed out.
 */
#include "platform/arena.h"

#include <sys/mman.h>

void release_arena(ArenaState* arena) {
  if (arena->base != nullptr)
    munmap(arena->base, arena->size + k_arena_read_room);
  *arena = ArenaState();
}

void init_arena(ArenaState& state, size_t bytes) {
  release_arena(&state);
  if (bytes == 0) return;
  void* block = mmap(nullptr, bytes + k_arena_read_room, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  // The arena stays empty here, so a later request for one byte or more gets nullptr.
  if (block == MAP_FAILED) return;
  state.base = static_cast<unsigned char*>(block);
  state.size = bytes;
}

void* arena_allocate(ArenaState& state, size_t n, size_t alignment) {
  // Used 5 with alignment 8 gives 12 & ~7 = 8.
  size_t start = (state.used + alignment - 1) & ~(alignment - 1);
  // Padding can carry start past size, where the subtraction would wrap, so that is tested first.
  if (start > state.size || n > state.size - start) return nullptr;
  state.used = start + n;
  return state.base + start;
}

size_t arena_free_bytes(const ArenaState& arena) {
  return arena.size - arena.used;
}
size_t arena_largest_block(const ArenaState& arena) {
  return arena_free_bytes(arena);
}
