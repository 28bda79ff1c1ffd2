#include "output/paragraph.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/run.h"
#include "output/line_output.h"
#include "platform/console.h"
#include "util/byte_blocks.h"
#include "util/random.h"
#include "util/utf8.h"

namespace {

static_assert(k_paragraph_break_bytes + k_console_block <= k_console_room);
// What one piece can take: each of its up to 256 bytes may start a line.
constexpr size_t k_piece_room = 256 + 256 * k_break_bytes;
static_assert(k_piece_room + k_console_block <= k_console_room);

// A run asked for the largest line target must not wrap the count around.
void next_line(ParagraphState& state) {
  if (state.line_number < INT32_MAX) ++state.line_number;
}

// Copies n bytes as whole blocks: both sides have a block of room.
char* put_blocks(char* out, const char* bytes, int n) {
  std::memcpy(out, bytes, k_console_block);  // most words
  for (int i = static_cast<int>(k_console_block); i < n;
       i += static_cast<int>(k_console_block))
    std::memcpy(out + i, bytes + i, k_console_block);
  return out + n;
}

// While lines are counted for the pause, they end through the line writer.
[[gnu::noinline]] char* write_counted_line_break(Run& run, char* out) {
  ParagraphState& state = run.paragraph;
  console_commit(run, out);
  write_line(run, ShortString());
  write_text(run, state.layout.margin);
  return console_room(run, k_piece_room);
}

// What follows every line end the wrap writes.
[[gnu::always_inline]] inline void start_next_line(Run& run) {
  ParagraphState& state = run.paragraph;
  state.column = 0;
  next_line(state);
  if (random_below(run.random, state.layout.paragraph_chance) == 0)
    state.paragraph_pending = true;
}

// The line end and the margin, at `out` in the console's room; returns
// where the room goes on.
[[gnu::always_inline]] inline char* wrap_line(Run& run, char* out) {
  ParagraphState& state = run.paragraph;
  if (state.lines_pause) [[unlikely]] {
    out = write_counted_line_break(run, out);
  } else {
    out = put_blocks(out, state.line_break, state.break_length);
  }
  start_next_line(run);
  return out;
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

// write_sentence for text of characters of several bytes: word by word,
// each word's length its number of characters. A word is never split, so
// neither is a character. False, nothing written, for a sentence that is
// not such text. Out of line: ASCII runs never come here.
[[gnu::noinline]] bool write_multibyte_sentence(Run& run,
                                                std::string_view sentence) {
  ParagraphState& state = run.paragraph;
  if (!is_multibyte_utf8(sentence.data(), sentence.size())) return false;
  const char* text = sentence.data();
  int length = static_cast<int>(sentence.size());
  int column = state.column;
  char* out = console_room(run, k_piece_room);
  for (int start = 0; start < length;) {
    int end = first_blank(text, start, length);
    if (end < length) ++end;
    int characters = utf8_character_count(text + start, end - start);
    if (characters + column > state.layout.width) {
      out = wrap_line(run, out);
      column = 0;
    }
    out = put_blocks(out, text + start, end - start);
    column += characters;
    start = end;
  }
  console_commit(run, out);
  state.column = static_cast<int16_t>(column);
  return true;
}

}  // namespace

Layout layout_of(const Settings& s) {
  return Layout{.width = s.width,
                .paragraph_chance = s.paragraph_chance,
                .line_target = s.line_target,
                .margin = s.margin,
                .indent = s.indent};
}

void init_paragraph(Run& run) { run.paragraph = ParagraphState(); }

void set_layout(Run& run, const Layout& layout) {
  ParagraphState& state = run.paragraph;
  state.layout = layout;
  state.lines_pause = lines_pause(run);
  std::string_view end = line_end(run);
  std::memcpy(state.line_break, end.data(), end.size());
  std::memcpy(state.line_break + end.size(), layout.margin.data(),
              static_cast<size_t>(layout.margin.length()));
  state.break_length = static_cast<int>(end.size()) + layout.margin.length();
  char* at = state.paragraph_break;
  for (int i = 0; i < 2; ++i, at += end.size())
    std::memcpy(at, end.data(), end.size());
  std::memcpy(at, layout.margin.data(),
              static_cast<size_t>(layout.margin.length()));
  at += layout.margin.length();
  std::memcpy(at, layout.indent.data(),
              static_cast<size_t>(layout.indent.length()));
  at += layout.indent.length();
  state.paragraph_break_length = static_cast<int>(at - state.paragraph_break);
}

void note_multibyte_text(Run& run, LoadedSet& set) {
  run.paragraph.multibyte_text = true;
  set.multibyte_text = true;
}

void start_paragraph(Run& run) {
  ParagraphState& state = run.paragraph;
  // Written apart: 128 blanks of each would not fit in one ShortString.
  write_text(run, state.layout.margin);
  write_text(run, state.layout.indent);
  state.column = static_cast<int16_t>(state.layout.indent.length());
}

// The words that fit on the line go out together, as one piece of the
// sentence, before the next line end or at the end of the sentence: the
// bytes and their order are those of one write per word. The column grows
// by each word's length, so the words from word_start that fit are those
// ending by limit = word_start + width - column; only the blanks near a
// wrap are looked at, not every character.
void write_sentence(Run& run, std::string_view sentence) {
  ParagraphState& state = run.paragraph;
  if (state.multibyte_text) [[unlikely]] {
    if (write_multibyte_sentence(run, sentence)) return;
  }
  const char* text = sentence.data();
  int length = static_cast<int>(sentence.size());
  // At most 32,767 plus 256 as ints: no overflow.
  int width = state.layout.width;
  int column = state.column;
  if (length + column <= width) [[likely]] {
    console_commit(
        run, put_blocks(console_room(run, static_cast<size_t>(length)), text,
                        length));
    state.column = static_cast<int16_t>(column + length);
    return;
  }
  char* out = console_room(run, k_piece_room);
  int unwritten = 0;  // the first character not yet written
  int word_start = 0;
  while (word_start < length && length - word_start + column > width) {
    // The first word that does not fit starts after the last blank before
    // limit, or is the next word itself (also when the column is already
    // past the width, after a word longer than it).
    int limit = word_start + width - column;
    int wrap_at = after_last_blank(text, word_start,
                                   limit > word_start ? limit : word_start);
    out = put_blocks(out, text + unwritten, wrap_at - unwritten);
    unwritten = wrap_at;
    out = wrap_line(run, out);
    // The rest fits on the new line: no need to find where its first word
    // ends (the common case, a sentence shorter than a line).
    if (length - wrap_at <= width) {
      word_start = length;
      column = length - wrap_at;
      break;
    }
    // That word starts the new line whatever its length.
    int word_end = first_blank(text, wrap_at, length);
    if (word_end < length) ++word_end;
    column = word_end - wrap_at;
    word_start = word_end;
  }
  column += length - word_start;
  console_commit(run, put_blocks(out, text + unwritten, length - unwritten));
  state.column = static_cast<int16_t>(column);
}

static_assert(256 + k_break_bytes + k_console_block <= k_sentence_room);

char* sentence_room(Run& run) {
  const ParagraphState& state = run.paragraph;
  if (state.lines_pause || state.multibyte_text) return nullptr;
  return console_room(run, k_piece_room);
}

// Most pieces fit on the line or wrap once: the words before the wrap stay
// where they are built, and the rest moves past the line end.
void write_sentence_in_room(Run& run, char* room, const char* text, int n) {
  ParagraphState& state = run.paragraph;
  int width = state.layout.width;
  int column = state.column;
  if (text == room) [[likely]] {
    if (n + column <= width) {
      console_commit(run, room + n);
      state.column = static_cast<int16_t>(column + n);
      return;
    }
    int limit = width - column;
    int wrap_at = after_last_blank(room, 0, limit > 0 ? limit : 0);
    int rest = n - wrap_at;
    if (rest <= width) {
      // The rest moves towards the end by the break, from its last block
      // back, each loaded before it is stored. The break goes in whole
      // blocks, so its last one may cover the rest's first bytes: that
      // block, kept from before the move, is stored last.
      auto block = static_cast<int>(k_console_block);
      char* from = room + wrap_at;
      char* to = from + state.break_length;
      char first[k_console_block];
      std::memcpy(first, from, k_console_block);
      for (int i = (rest - 1) / block * block; i > 0; i -= block) {
        char moved[k_console_block];
        std::memcpy(moved, from + i, k_console_block);
        std::memcpy(to + i, moved, k_console_block);
      }
      put_blocks(from, state.line_break, state.break_length);
      std::memcpy(to, first, k_console_block);
      start_next_line(run);
      console_commit(run, to + rest);
      state.column = static_cast<int16_t>(rest);
      return;
    }
  }
  // Rarer: moved out of the room, and written as any piece is.
  char piece[256 + k_console_block];
  put_blocks(piece, text, n);
  write_sentence(run, std::string_view(piece, static_cast<size_t>(n)));
}

void end_paragraph(Run& run) {
  ParagraphState& state = run.paragraph;
  int32_t target = state.layout.line_target;
  // Most paragraphs end well before the last line: the line end, the empty
  // line and the next paragraph's start in one copy.
  if (!state.lines_pause && int64_t{state.line_number} + 2 < target) {
    char* out = console_room(run, k_paragraph_break_bytes);
    console_commit(run, put_blocks(out, state.paragraph_break,
                                   state.paragraph_break_length));
    state.line_number += 2;
    state.column = static_cast<int16_t>(state.layout.indent.length());
    return;
  }
  write_line(run, ShortString());
  next_line(state);
  if (state.line_number >= target) return;
  write_line(run, ShortString());
  next_line(state);
  if (state.line_number >= target) return;
  start_paragraph(run);
}
