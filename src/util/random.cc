/*
 * Packs clock fields into a starting seed and, for tests, serves scripted draws in place of
 * stepping it.
 */
#include "util/random.h"

#ifdef BABBLEWRIGHT_SCRIPTED_RANDOM
// Out of line and cold: only tests set a script.
[[gnu::cold]] int scripted_random_below(RandomState& random, int n) {
  RandomScript& s = *random.script;
  // Calls past 256 are counted but not recorded, so asked_count can exceed the array's length.
  if (s.asked_count < 256) s.asked[s.asked_count] = n;
  ++s.asked_count;
  int value = s.next < s.count ? s.values[s.next] : 0;
  ++s.next;
  return n > 0 ? value % n : 0;
}
#endif

uint32_t seed_from_clock(int hour, int minute, int second, int hundredths) {
  // 13:45 gives 13 * 256 + 45 = 3373 in the low half.
  uint32_t low = static_cast<uint32_t>(hour * 256 + minute) & 0xFFFFu;
  uint32_t high = static_cast<uint32_t>(second * 256 + hundredths) & 0xFFFFu;
  return (high << 16) | low;
}

#ifdef BABBLEWRIGHT_SCRIPTED_RANDOM
void script_random_for_testing(RandomState& random, RandomScript* script) {
  random.script = script;
  if (script != nullptr) {
    script->next = 0;
    script->asked_count = 0;
  }
}
#endif
