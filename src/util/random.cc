#include "util/random.h"

namespace {

struct RandomState {
  uint32_t seed = 0;
  RandomScript* script = nullptr;
};
RandomState state;

constexpr uint32_t k_multiplier = 134775813u;

}  // namespace

int random_below(int n) {
  if (state.script != nullptr) {
    RandomScript& s = *state.script;
    if (s.asked_count < 256) s.asked[s.asked_count] = n;
    ++s.asked_count;
    int value = s.next < s.count ? s.values[s.next] : 0;
    ++s.next;
    return n > 0 ? value % n : 0;
  }
  state.seed = state.seed * k_multiplier + 1u;
  if (n <= 0) return 0;
  return static_cast<int>((state.seed >> 16) % static_cast<uint32_t>(n));
}

void set_random_seed(uint32_t seed) { state.seed = seed; }
uint32_t random_seed() { return state.seed; }

uint32_t seed_from_clock(int hour, int minute, int second, int hundredths) {
  uint32_t low = static_cast<uint32_t>(hour * 256 + minute) & 0xFFFFu;
  uint32_t high = static_cast<uint32_t>(second * 256 + hundredths) & 0xFFFFu;
  return (high << 16) | low;
}

void script_random_for_testing(RandomScript* script) {
  state.script = script;
  if (script != nullptr) {
    script->next = 0;
    script->asked_count = 0;
  }
}
