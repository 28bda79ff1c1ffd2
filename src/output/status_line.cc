#include "output/status_line.h"

#include <cstring>
#include <string_view>

#include "engine/run.h"
#include "output/color.h"
#include "platform/fatal.h"
#include "platform/terminal.h"
#include "util/text.h"

const char k_banner[] = "Babblewright v1.0 - random nonsense prose generator";

namespace {

constexpr int k_cell_count = k_screen_columns * k_screen_rows;

struct StatusLineState {
  StatusCell cells[k_cell_count] = {};
};
StatusLineState state;

// The bytes of one drawing: at most an attribute change and a character
// per cell of the row, with the cursor moves around them.
struct TerminalText {
  char bytes[k_screen_columns * 16 + 32];
  size_t length = 0;
  void add(std::string_view text) {
    std::memcpy(bytes + length, text.data(), text.size());
    length += text.size();
  }
  void add(char c) { bytes[length++] = c; }
};

// ECMA-48 colour parameters for a PC attribute: bright text colours take
// the 90s, bright backgrounds the 100s.
void append_attribute(TerminalText* out, uint8_t attribute) {
  int foreground = attribute & 15;
  int background = (attribute >> 4) & 15;
  out->add("\x1b[0;");
  out->add(
      number_to_text((foreground >= 8 ? 90 : 30) + sgr_color_digit(foreground))
          .view());
  out->add(';');
  out->add(
      number_to_text((background >= 8 ? 100 : 40) + sgr_color_digit(background))
          .view());
  out->add('m');
}

// Draws cells [first, last) of the top row: save the cursor, go to the
// cell, colour, write, reset, restore the cursor.
void draw_top_row(int first, int last) {
  if (!terminal_can_draw()) return;
  TerminalText out;
  out.add(
      "\x1b"
      "7\x1b[1;");
  out.add(number_to_text(first + 1).view());
  out.add('H');
  uint8_t attribute = state.cells[first].attribute;
  append_attribute(&out, attribute);
  for (int i = first; i < last; ++i) {
    if (state.cells[i].attribute != attribute) {
      attribute = state.cells[i].attribute;
      append_attribute(&out, attribute);
    }
    // Control bytes would move the cursor; show them as blanks.
    char c = state.cells[i].character;
    out.add((static_cast<unsigned char>(c) < 32 || c == 127) ? ' ' : c);
  }
  out.add(
      "\x1b[0m\x1b"
      "8");
  terminal_write(out.bytes, out.length);
}

}  // namespace

void init_status_line() { state = StatusLineState(); }

void put_status_text(uint8_t column, uint8_t row, const ShortString& text,
                     uint8_t attribute) {
  int start = row * k_screen_columns + column;
  int first_changed = k_screen_columns;
  int last_changed = 0;
  for (int i = 0; i < text.length(); ++i) {
    int cell = start + i;
    if (cell >= k_cell_count) break;
    StatusCell updated = {text[i], attribute};
    StatusCell& current = state.cells[cell];
    if (current.character == updated.character &&
        current.attribute == updated.attribute)
      continue;
    current = updated;
    if (cell < k_screen_columns) {
      if (cell < first_changed) first_changed = cell;
      if (cell + 1 > last_changed) last_changed = cell + 1;
    }
  }
  if (first_changed < last_changed) draw_top_row(first_changed, last_changed);
}

void show_spinner(const Run& run, int step, std::string_view label) {
  // An ended run leaves the status line as the end found it.
  if (!run.shows_status_line || run_ended(run)) return;
  static const char k_spinner[4] = {'-', '/', '|', '\\'};
  char spinner = k_spinner[step & 3];
  ShortString text;
  text += spinner;
  text.append(label.data(), label.size());
  text += spinner;
  put_status_text(0, 0, text, k_status_attribute);
}

StatusCell status_cell_for_testing(int column, int row) {
  return state.cells[row * k_screen_columns + column];
}
