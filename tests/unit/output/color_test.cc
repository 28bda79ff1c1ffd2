/*
 * Checks the exact escape sequence set_color writes for a colour number, its silence while colours
 * are off, and the header colour derived from a main colour, clearing the captured output between
 * calls because it accumulates.
 */
#include "output/color.h"

#include "support/test_support.h"
#include "util/settings.h"

class ColorTest : public ModuleTest {};

TEST_F(ColorTest, EverySequence) {
  const char* expected[16] = {
      "\x1b[00;30m",    "\x1b[00;34m",    "\x1b[00;32m",    "\x1b[00;36m",
      "\x1b[00;31m",    "\x1b[00;35m",    "\x1b[00;33m",    "\x1b[00;37m",
      "\x1b[00;01;30m", "\x1b[00;01;34m", "\x1b[00;01;32m", "\x1b[00;01;36m",
      "\x1b[00;01;31m", "\x1b[00;01;35m", "\x1b[00;01;33m", "\x1b[00;01;37m"};
  run.settings.color_on = true;
  for (int n = 0; n < 16; ++n) {
    clear_output();
    set_color(run, n);
    EXPECT_EQ(expected[n], output()) << "colour " << n;
  }
  // Other numbers: absolute value modulo 16.
  clear_output();
  // The sign is dropped before the modulo: -17 becomes 17, and 17 modulo 16 is 1.
  set_color(run, -17);
  EXPECT_EQ(expected[1], output());
  clear_output();
  set_color(run, 30);
  EXPECT_EQ(expected[14], output());
}

TEST_F(ColorTest, SilentWhileColoursAreOff) {
  // color_on is left as the fixture sets it, so this relies on colours being off there.
  for (int n = 0; n < 16; ++n) set_color(run, n);
  EXPECT_EQ("", output());
}

TEST_F(ColorTest, DerivedHeaderColours) {
  const int16_t expected[16] = {7, 9, 3, 2, 5, 4, 4, 8, 7, 2, 2, 9, 5, 4, 10, 7};
  for (int16_t n = 0; n < 16; ++n)
    EXPECT_EQ(expected[n], derived_header_color(n)) << "main colour " << n;
}
