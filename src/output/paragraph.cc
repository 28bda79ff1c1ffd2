#include "output/paragraph.h"

#include <bit>
#include <cstdint>

#include "output/line_output.h"
#include "util/byte_blocks.h"
#include "util/random.h"
#include "util/settings.h"
#include "util/utf8.h"

namespace {

struct ParagraphState {
  int16_t column = 0;
  int32_t line_number = 1;
  bool paragraph_pending = false;
  bool multibyte_text = false;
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

// The position after the last blank in text[from, to), or from: eight
// characters at a time, as words end at no predictable place. Byte i of a
// block must be text[i].
int after_last_blank(const char* text, int from, int to) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; to - from >= 8; to -= 8) {
      uint64_t blanks = bytes_equal(load_block(text + to - 8), ' ');
      if (blanks != 0) return to - std::countl_zero(blanks) / 8;
    }
  }
  while (to > from && text[to - 1] != ' ') --to;
  return to;
}

// The position of the first blank in text[from, to), or to.
int first_blank(const char* text, int from, int to) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; to - from >= 8; from += 8) {
      uint64_t blanks = bytes_equal(load_block(text + from), ' ');
      if (blanks != 0) return from + std::countr_zero(blanks) / 8;
    }
  }
  while (from < to && text[from] != ' ') ++from;
  return from;
}

void write_piece(const char* text, int from, int to) {
  if (to > from) write_bytes(text + from, static_cast<size_t>(to - from));
}

// write_sentence for text of characters of several bytes: word by word,
// each word's length its number of characters. A word is never split, so
// neither is a character. False, nothing written, for a sentence that is
// not such text. Out of line: ASCII runs never come here.
[[gnu::noinline]] bool write_multibyte_sentence(std::string_view sentence) {
  if (!is_multibyte_utf8(sentence.data(), sentence.size())) return false;
  const char* text = sentence.data();
  int length = static_cast<int>(sentence.size());
  const Settings& s = settings();
  int column = state.column;
  for (int start = 0; start < length;) {
    int end = first_blank(text, start, length);
    if (end < length) ++end;
    int characters = utf8_character_count(text + start, end - start);
    if (characters + column > s.width) {
      wrap_line(s);
      column = 0;
    }
    write_piece(text, start, end);
    column += characters;
    start = end;
  }
  state.column = static_cast<int16_t>(column);
  return true;
}

}  // namespace

void init_paragraph() { state = ParagraphState(); }

void note_multibyte_text() { state.multibyte_text = true; }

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
void write_sentence(std::string_view sentence) {
  if (state.multibyte_text) [[unlikely]] {
    if (write_multibyte_sentence(sentence)) return;
  }
  const char* text = sentence.data();
  int length = static_cast<int>(sentence.size());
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
    int wrap_at = after_last_blank(text, word_start,
                                   limit > word_start ? limit : word_start);
    write_piece(text, unwritten, wrap_at);
    unwritten = wrap_at;
    wrap_line(s);
    // That word starts the new line whatever its length.
    int word_end = first_blank(text, wrap_at, length);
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

int16_t column_for_testing() { return state.column; }
int32_t line_number() { return state.line_number; }
void set_line_number(int32_t n) { state.line_number = n; }
bool paragraph_pending() { return state.paragraph_pending; }
void clear_paragraph_pending() { state.paragraph_pending = false; }
