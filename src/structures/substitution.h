// Template variables and how a sentence line takes their values.
//
// Each variable character of the line is replaced by its variable's value,
// with the value's article in place of a "[" right before it; the result
// keeps at most 255 characters. The replacing runs in passes over the line
// (at most 64, so values holding variable characters are expanded but
// cannot loop) or, when the passes would give the same text, in one walk.
// The module owns no state: the values live with the expansion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "structures/structure_file.h"
#include "util/short_string.h"

// The six values of one expansion. A value is clean when it holds no
// variable character, which lets a pass step over it once put in.
//
// Every value is the text of a producer or a draw: the draw expands each
// slot code, the six variable characters among them, and replaces each
// "[", and no producer adds either. So a line whose values are all
// non-empty takes them in one walk, with the result of the passes; only a
// line with an empty value, after which the next character may be tested
// again at the same position, needs the passes.
//
// A value is made only when its variable is assigned (most templates use
// three or four of the six): the others read as empty.
struct Variables {
  Variables() {}
  union {
    ShortString value[k_variable_count];
  };
  uint8_t assigned = 0;  // bit v: value[v] is made
  bool clean[k_variable_count] = {true, true, true, true, true, true};

  bool is_assigned(int v) const { return ((assigned >> v) & 1) != 0; }
  // REQUIRES: value[v] made in place just now.
  void note_assigned(int v) { assigned |= static_cast<uint8_t>(1u << v); }
};

// A template variable is narrower than a ShortString.
constexpr int k_variable_length = 100;

// Variable v has just received a text: it keeps the first 100 characters.
inline void settle_variable(Variables* variables, int v) {
  variables->value[v].cut_whole(k_variable_length);
}

// The stored line with its variables put in, into *line. Its variable
// characters are the set bits from bit `first` on of variable_bits, one bit
// for each character of the line. The one walk is taken when no value the
// line uses is empty; else the passes, which first mark the clean values.
// REQUIRES: no value holds a variable character or a "[" (no producer or
// draw gives one), and the line's bytes are readable in whole 32-byte
// blocks, as the structure store and a ShortString are.
void put_in_variables(std::string_view stored, const uint64_t* variable_bits,
                      size_t first, Variables* variables, ShortString* line);

// Test hooks over six values in the order "@", "#", "$", "%", "&", "*".
// The passes alone, for any values.
ShortString put_in_variables_by_passes_for_testing(const ShortString& line,
                                                   const ShortString* values);
// The one walk alone; false, *result unfinished, where it meets an empty
// value and the passes must take the line.
bool put_in_one_walk_for_testing(const ShortString& line,
                                 const ShortString* values,
                                 ShortString* result);
// As the expansion does it, but values a producer cannot return (holding a
// variable character or a "[") go through the passes directly.
ShortString put_in_variables_for_testing(const ShortString& line,
                                         const ShortString* values);
