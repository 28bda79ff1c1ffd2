#include "output/paragraph.h"

#include <cstdint>

#include "output/line_output.h"
#include "util/random.h"
#include "util/settings.h"

namespace {

struct ParagraphState {
  int16_t column = 0;
  int32_t line_number = 1;
  bool paragraph_pending = false;
};
ParagraphState state;

// A run asked for the largest line target must not wrap the count around.
void next_line() {
  if (state.line_number < INT32_MAX) ++state.line_number;
}

void write_word(const char* text, int length) {
  const Settings& s = settings();
  // Both sides are at most 32,767 plus 255 as ints: no overflow.
  if (length + state.column > s.width) {
    write_line(ShortString());
    write_text(s.margin);
    state.column = 0;
    next_line();
    if (random_below(s.paragraph_chance) == 0) state.paragraph_pending = true;
  }
  write_text(ShortString(text, static_cast<size_t>(length)));
  state.column = static_cast<int16_t>(state.column + length);
}

}  // namespace

void init_paragraph() { state = ParagraphState(); }

void start_paragraph() {
  const Settings& s = settings();
  // Written apart: 128 blanks of each would not fit in one ShortString.
  write_text(s.margin);
  write_text(s.indent);
  state.column = static_cast<int16_t>(s.indent.length());
}

void write_sentence(const ShortString& sentence) {
  const char* text = sentence.data();
  int length = sentence.length();
  int word_start = 0;
  for (int i = 0; i < length; ++i) {
    if (text[i] == ' ' || i == length - 1) {
      write_word(text + word_start, i + 1 - word_start);
      word_start = i + 1;
    }
  }
}

void end_paragraph() {
  const Settings& s = settings();
  write_line(ShortString());
  next_line();
  if (state.line_number >= s.line_target) return;
  write_line(ShortString());
  next_line();
  if (state.line_number >= s.line_target) return;
  start_paragraph();
}

int16_t column() { return state.column; }
int32_t line_number() { return state.line_number; }
void set_line_number(int32_t n) { state.line_number = n; }
bool paragraph_pending() { return state.paragraph_pending; }
void clear_paragraph_pending() { state.paragraph_pending = false; }
