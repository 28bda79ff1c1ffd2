// How far apart two names are, for the "did you mean" hints.
#pragma once

#include <string_view>

// The fewest single-byte insertions, deletions, substitutions and swaps of
// two neighbours that turn `a` into `b` (no byte edited twice), letter case
// aside (ASCII). Each text counts up to its first 255 bytes; no memory is
// allocated.
int edit_distance_ignoring_case(std::string_view a, std::string_view b);
