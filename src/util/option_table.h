// The numeric options, written once: the name the library and the Python
// module take, the command line's letter, the range and the default. The
// command line bounds a value outside the range (and says so); the library
// refuses it (BW_E_ARGUMENT, ValueError in Python). Settings start from
// these defaults.
#pragma once

#include <cstdint>

struct NumberOption {
  const char* name;
  const char* letter;
  int32_t low;
  int32_t high;
  int32_t default_value;
};

enum class NumberOptionId : uint8_t {
  Lines,
  Width,
  Margin,
  Indent,
  ParagraphChance,
  PauseRate,
  MainColor,
  HeaderColor,
};

// Margin and indent beyond 128 would leave no room for text on a line;
// width and paragraph chance have no bound of their own but a 16-bit home.
inline constexpr NumberOption k_number_options[] = {
    {"lines", "L", 1, INT32_MAX, 4},
    {"width", "W", 1, 32767, 79},
    {"margin", "M", 0, 128, 0},
    {"indent", "I", 0, 128, 2},
    {"paragraph_chance", "P", 1, 32767, 5},
    {"pause_rate", "PR", 0, 256, 0},
    {"main_color", "C", 0, 15, 14},
    {"header_color", "H", -1, 15, -1},
};

constexpr const NumberOption& number_option(NumberOptionId id) {
  return k_number_options[static_cast<int>(id)];
}
