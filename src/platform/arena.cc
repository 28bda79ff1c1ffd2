/*
 * Hands out memory by moving one offset forward through a single anonymous mapping, which
 * init_arena replaces whole, ending every earlier pointer.
 */
#include "platform/arena.h"

#include <sys/mman.h>

namespace {

struct ArenaState {
  unsigned char* base = nullptr;
  size_t size = 0;
  size_t used = 0;
};
constinit ArenaState state;

}  // namespace

void init_arena(size_t bytes) {
  if (state.base != nullptr) munmap(state.base, state.size + k_arena_read_room);
  state.base = nullptr;
  state.size = 0;
  state.used = 0;
  if (bytes == 0) return;
  void* block = mmap(nullptr, bytes + k_arena_read_room, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  // The size stays 0, so later requests for bytes get nullptr.
  if (block == MAP_FAILED) return;
  state.base = static_cast<unsigned char*>(block);
  state.size = bytes;
}

void* arena_allocate(size_t n, size_t alignment) {
  // Rounds up: used 13 with alignment 8 gives 16.
  size_t start = (state.used + alignment - 1) & ~(alignment - 1);
  // Checking start first keeps the unsigned subtraction from wrapping.
  if (start > state.size || n > state.size - start) return nullptr;
  state.used = start + n;
  return state.base + start;
}

size_t arena_free_bytes() { return state.size - state.used; }
size_t arena_largest_block() { return state.size - state.used; }
