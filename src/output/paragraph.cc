#include "output/paragraph.h"

#include <bit>
#include <cstdint>
#include <cstring>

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

}  // namespace

void init_paragraph() { state = ParagraphState(); }

void start_paragraph() {
  const Settings& s = settings();
  // Written apart: 128 blanks of each would not fit in one ShortString.
  write_text(s.margin);
  write_text(s.indent);
  state.column = static_cast<int16_t>(s.indent.length());
}

// Sets bit i of bits (64 to a word) for every blank text[i], eight
// characters at a time, so that finding words costs no branch per
// character.
void mark_blanks(const char* text, int length, uint64_t* bits) {
  constexpr uint64_t k_blanks = 0x2020202020202020u;
  constexpr uint64_t k_low7 = 0x7F7F7F7F7F7F7F7Fu;
  constexpr uint64_t k_gather = 0x0102040810204080u;  // byte k's bit 0 to bit 56 + k
  int i = 0;
  // The block's byte k must be text[i + k].
  int blocks_end = std::endian::native == std::endian::little ? length : 0;
  for (; i + 8 <= blocks_end; i += 8) {
    uint64_t block;
    std::memcpy(&block, text + i, 8);
    uint64_t zero_where_blank = block ^ k_blanks;
    uint64_t high = ~(((zero_where_blank & k_low7) + k_low7) | zero_where_blank | k_low7);
    uint64_t eight = ((high >> 7) * k_gather) >> 56;
    bits[i >> 6] |= eight << (i & 63);
  }
  for (; i < length; ++i)
    bits[i >> 6] |= static_cast<uint64_t>(text[i] == ' ') << (i & 63);
}

void write_slice(const ShortString& sentence, int from, int to) {
  if (from == 0 && to == sentence.length()) {
    write_text(sentence);
  } else if (to > from) {
    write_text(ShortString(sentence.data() + from, static_cast<size_t>(to - from)));
  }
}

// Words that fit on the line go out together, as one slice of the
// sentence, before the next line end or at the end of the sentence: the
// bytes and their order are those of one write per word.
void write_sentence(const ShortString& sentence) {
  const char* text = sentence.data();
  int length = sentence.length();
  if (length == 0) return;
  uint64_t word_ends[(ShortString::k_max_length + 63) / 64] = {};
  mark_blanks(text, length, word_ends);
  word_ends[(length - 1) >> 6] |= uint64_t{1} << ((length - 1) & 63);

  const Settings& s = settings();
  int width = s.width;
  int column = state.column;
  int unwritten = 0;  // the first character not yet written
  int word_start = 0;
  for (int chunk = 0; chunk <= (length - 1) >> 6; ++chunk) {
    for (uint64_t ends = word_ends[chunk]; ends != 0; ends &= ends - 1) {
      int end = chunk * 64 + std::countr_zero(ends) + 1;
      int word_length = end - word_start;
      // At most 32,767 plus 255 as ints: no overflow.
      if (word_length + column > width) {
        write_slice(sentence, unwritten, word_start);
        unwritten = word_start;
        wrap_line(s);
        column = 0;
      }
      column += word_length;
      word_start = end;
    }
  }
  write_slice(sentence, unwritten, length);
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
