/*
 * set_color builds its escape sequence through color_sequence and sgr_color_digit, then writes it
 * unless the run has colours off.
 */
#include "output/color.h"

#include "engine/run.h"
#include "output/line_output.h"
#include "util/settings.h"

int sgr_color_digit(int n) {
  n &= 7;
  // 3 (011) becomes 6 (110); 2 stays 2.
  return (n & 2) | ((n & 1) << 2) | ((n & 4) >> 2);
}

ShortString color_sequence(int n) {
  // Negated as a long, since the lowest int has no positive int.
  int k = static_cast<int>((n < 0 ? -static_cast<long>(n) : n) % 16);
  ShortString sequence("\x1b[00;");
  if (k >= 8) sequence += "01;";
  sequence += '3';
  sequence += static_cast<char>('0' + sgr_color_digit(k));
  sequence += 'm';
  return sequence;
}

void set_color(Run& run, int n) {
  if (!run.settings.color_on) return;
  ShortString sequence = color_sequence(n);
  write_raw(run, sequence.data(), sequence.length());
}

int16_t derived_header_color(int16_t main_color) {
  static const int16_t k_derived[16] = {7, 9, 3, 2, 5, 4, 4, 8,
                                        7, 2, 2, 9, 5, 4, 10, 7};
  // -17 gives 17 % 16 = 1, so 9.
  return k_derived[(main_color < 0 ? -main_color : main_color) % 16];
}
