// Colour control: ANSI select-graphic-rendition sequences in line with the
// text, for the sixteen colours of the PC screen. Writes nothing while
// colours are off (the run's settings' color_on).
#pragma once

#include <cstdint>

#include "util/short_string.h"

// Any number is first reduced to its absolute value modulo 16.
struct Run;

void set_color(Run& run, int n);

// The sequence for colour n: ESC[00;3Xm for 0 to 7, ESC[00;01;3Xm above.
ShortString color_sequence(int n);

// The header colour that goes with a main colour, used when the header
// colour setting is 0 or less.
int16_t derived_header_color(int16_t main_color);

// The SGR colour digit (0 to 7) of a PC colour's low three bits: bit 0 and
// bit 2 swap places.
int sgr_color_digit(int n);
