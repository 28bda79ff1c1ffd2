// How far apart two short texts are, for suggestions ("did you mean
// NOUN?"): the fewest insertions, deletions, substitutions and swaps of two
// neighbouring characters that turn one into the other (each counts 1, and
// no character is edited twice). Bytes are compared as they are.
#pragma once

#include <string_view>

// Texts longer than this are farther from every other than any bound a
// caller uses; the work is bounded by its square.
constexpr size_t k_max_edit_text = 32;

// The distance, or k_max_edit_text + 1 when either text is longer than
// k_max_edit_text.
int edit_distance(std::string_view a, std::string_view b);
