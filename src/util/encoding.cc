#include "util/encoding.h"

#include <cstddef>

namespace {

// The pairs of bytes at the start of a file that judge a NUL pattern.
constexpr size_t k_utf16_pairs = 64;

}  // namespace

Utf16Guess guess_utf16(std::string_view head) {
  Utf16Guess guess;
  auto byte = [&](size_t i) { return static_cast<unsigned char>(head[i]); };
  if (head.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) ||
                           (byte(0) == 0xFE && byte(1) == 0xFF))) {
    guess = {true, byte(0) == 0xFE, true};
    return guess;
  }
  // ASCII text in UTF-16 has a NUL beside nearly every character.
  size_t pairs =
      head.size() / 2 < k_utf16_pairs ? head.size() / 2 : k_utf16_pairs;
  size_t low_nul = 0, high_nul = 0;
  for (size_t p = 0; p < pairs; ++p) {
    if (byte(2 * p) != 0 && byte(2 * p + 1) == 0) ++low_nul;
    if (byte(2 * p) == 0 && byte(2 * p + 1) != 0) ++high_nul;
  }
  if (pairs >= 2 && low_nul * 4 >= pairs * 3) guess = {true, false, false};
  if (pairs >= 2 && high_nul * 4 >= pairs * 3) guess = {true, true, false};
  return guess;
}
