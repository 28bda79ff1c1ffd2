// The screen status line: an 80x25 model of character and attribute cells,
// written by put_status_text, whose top row is drawn on the terminal (never
// on standard output) whenever one of its cells changes.
#pragma once

#include <cstdint>
#include <string_view>

#include "util/short_string.h"

struct Run;

constexpr int k_screen_columns = 80;
constexpr int k_screen_rows = 25;

void init_status_line();

// Writes the characters of text into consecutive cells from (column, row),
// each with `attribute` (background in the high four bits, text colour in
// the low four). A text past column 79 runs on into the next row; past the
// last cell of the screen it is dropped.
void put_status_text(uint8_t column, uint8_t row, const ShortString& text,
                     uint8_t attribute);

// The attribute of the program's own status texts: yellow on blue.
constexpr uint8_t k_status_attribute = 0x1E;

// A loader's progress in the top left corner: the label between two
// spinner characters, "-", "/", "|", "\" for step modulo 4.
void show_spinner(const Run& run, int step, std::string_view label);

// The banner shown on the status line and by the information and help runs.
extern const char k_banner[];

struct StatusCell {
  char character;
  uint8_t attribute;
};
StatusCell status_cell_for_testing(int column, int row);
