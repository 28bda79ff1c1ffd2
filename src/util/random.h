// The program's one random sequence.
//
// A 32-bit seed advances as seed := seed * 134775813 + 1 (mod 2^32) on every
// call of random_below, also when n is 0. The result is (seed / 65536) mod n,
// or 0 when n is 0 or less. Every random choice of the program goes through
// random_below, so one seed fixes the whole run's text.
#pragma once

#include <cstdint>

#include "util/random_state.h"

constexpr uint32_t k_random_multiplier = 134775813u;

#ifdef BABBLEWRIGHT_SCRIPTED_RANDOM
int scripted_random_below(RandomState& random, int n);
#endif

// The draw of a sequence the caller holds.
inline int random_below(RandomState& random, int n) {
#ifdef BABBLEWRIGHT_SCRIPTED_RANDOM
  if (random.script != nullptr) [[unlikely]]
    return scripted_random_below(random, n);
#endif
  random.seed = random.seed * k_random_multiplier + 1u;
  if (n <= 0) return 0;
  return static_cast<int>((random.seed >> 16) % static_cast<uint32_t>(n));
}

// Sets the 32-bit seed; the next random_below uses seed * 134775813 + 1.
inline void set_random_seed(RandomState& random, uint32_t seed) {
  random.seed = seed;
}

// The seed the program starts from: the low 16 bits are hour * 256 + minute,
// the high 16 bits second * 256 + hundredths of a second.
uint32_t seed_from_clock(int hour, int minute, int second, int hundredths);

#ifdef BABBLEWRIGHT_SCRIPTED_RANDOM
// Test hook, only in the code the test binaries link (built with
// BABBLEWRIGHT_SCRIPTED_RANDOM), so that the program's draws test nothing:
// while a script is set, random_below returns its values in turn (each taken
// modulo n) instead of stepping the seed, and records every n it was asked
// for. An exhausted script returns 0. Pass nullptr to end it.
struct RandomScript {
  const int* values;
  int count;
  int next;
  int asked[256];  // the n of each call, up to 256 calls
  int asked_count;
};
void script_random_for_testing(RandomState& random, RandomScript* script);
#endif
