#include "output/paragraph.h"

#include <cstdint>
#include <string_view>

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

void wrap_line(const Settings& s) {
  write_line(ShortString());
  write_text(s.margin);
  state.column = 0;
  next_line();
  if (random_below(s.paragraph_chance) == 0) state.paragraph_pending = true;
}

void write_piece(const char* text, int from, int to) {
  if (to > from)
    write_text_piece(
        std::string_view(text + from, static_cast<size_t>(to - from)));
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

// The words that fit on the line go out together, as one piece of the
// sentence, before the next line end or at the end of the sentence: the
// bytes and their order are those of one write per word. The column grows
// by each word's length, so the words from word_start that fit are those
// ending by limit = word_start + width - column; only the blanks near a
// wrap are looked at, not every character.
void write_sentence(const ShortString& sentence) {
  const char* text = sentence.data();
  int length = sentence.length();
  const Settings& s = settings();
  // At most 32,767 plus 255 as ints: no overflow.
  int width = s.width;
  int column = state.column;
  int unwritten = 0;  // the first character not yet written
  int word_start = 0;
  while (word_start < length && length - word_start + column > width) {
    // The first word that does not fit starts after the last blank before
    // limit, or is the next word itself (also when the column is already
    // past the width, after a word longer than it).
    int limit = word_start + width - column;
    int wrap_at = limit > word_start ? limit : word_start;
    while (wrap_at > word_start && text[wrap_at - 1] != ' ') --wrap_at;
    write_piece(text, unwritten, wrap_at);
    unwritten = wrap_at;
    wrap_line(s);
    // That word starts the new line whatever its length.
    int word_end = wrap_at;
    while (word_end < length && text[word_end] != ' ') ++word_end;
    if (word_end < length) ++word_end;
    column = word_end - wrap_at;
    word_start = word_end;
  }
  column += length - word_start;
  write_piece(text, unwritten, length);
  state.column = static_cast<int16_t>(column);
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
