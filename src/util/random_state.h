// The state of a run's random sequence (util/random.h draws from it).
#pragma once

#include <cstdint>

struct RandomScript;

// Kept in the run, where random_below reads it inline: a line of text
// makes over a dozen draws.
struct RandomState {
  uint32_t seed = 0;
#ifdef BABBLEWRIGHT_SCRIPTED_RANDOM
  RandomScript* script = nullptr;
#endif
};
