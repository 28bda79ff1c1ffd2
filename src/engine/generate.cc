#include "engine/generate.h"

#include <cstring>

#include "authoring/trace.h"
#include "engine/run.h"
#include "output/color.h"
#include "output/document.h"
#include "output/line_output.h"
#include "output/paragraph.h"
#include "platform/console.h"
#include "structures/sentence.h"
#include "util/byte_blocks.h"
#include "util/random.h"
#include "util/settings.h"
#include "util/text.h"

namespace {

// How many sentence calls in a row may deliver nothing before the run ends
// as if its length had been reached (no templates, or only empty ones).
constexpr int k_max_empty_sentences = 1000;

const char k_header[] = "Babblewright:";

void pass_piece(Run& run, CountState& count, std::string_view piece) {
  count.next_sink(run, piece);
  if (count.document) add_to_sentence(run, piece);
}

// The piece up to the end of its last word to be written, that word ended
// as a sentence: a trailing "," ";" or ":" dropped (unless it is the whole
// word), then "." unless it ends in ".", "!" or "?".
std::string_view cut_after_word(Run& run, std::string_view piece,
                                size_t word_start, size_t word_end) {
  CountState& count = run.count;
  size_t end = word_end;
  while (
      end > word_start + 1 &&
      (piece[end - 1] == ',' || piece[end - 1] == ';' || piece[end - 1] == ':'))
    --end;
  size_t n = end;
  std::memcpy(count.cut_piece, piece.data(), n);
  char last = piece[end - 1];
  if (last != '.' && last != '!' && last != '?') count.cut_piece[n++] = '.';
  if (n <= static_cast<size_t>(ShortString::k_max_length))
    count.cut_piece[n++] = ' ';
  return std::string_view(count.cut_piece, n);
}

// The words that start in a piece (after a blank, or at its start when
// the word before is done), eight bytes at a time, and whether it holds a
// byte that is not blank. A piece has room behind it to be read in blocks.
struct PieceWords {
  int64_t starts;
  bool has_text;
};
PieceWords words_in_piece(std::string_view piece, bool in_word) {
  constexpr uint64_t k_lowest_bits = 0x0101010101010101u;
  PieceWords found = {0, false};
  uint64_t blank_before = in_word ? 0 : 0x80;  // the byte before the first
  for (size_t i = 0; i < piece.size(); i += 8) {
    uint64_t blanks = bytes_equal(load_block(piece.data() + i), ' ');
    uint64_t texts = ~blanks & k_high_bits;
    if (piece.size() - i < 8)
      texts &= (uint64_t{1} << (8 * (piece.size() - i))) - 1;
    uint64_t starts = texts & ((blanks << 8) | blank_before);
    // One high bit a byte: their count gathers in the top byte.
    found.starts += static_cast<int64_t>(((starts >> 7) * k_lowest_bits) >> 56);
    found.has_text |= texts != 0;
    blank_before = blanks >> 56;
  }
  return found;
}

// UNITS=WORDS: a piece whose words all fit is counted whole; the one that
// holds the last word is looked at byte by byte, to cut it there.
[[gnu::noinline]] void count_words_of_piece(Run& run, std::string_view piece) {
  CountState& count = run.count;
  PieceWords words = words_in_piece(piece, count.in_word);
  if (words.starts < count.words_left && !piece.empty()) {
    count.words_left -= words.starts;
    count.sentence_has_text |= words.has_text;
    count.in_word = piece.back() != ' ';
    pass_piece(run, count, piece);
    return;
  }
  for (size_t i = 0; i < piece.size(); ++i) {
    bool blank = piece[i] == ' ';
    if (!blank) count.sentence_has_text = true;
    if (!blank && !count.in_word && --count.words_left == 0) {
      size_t end = i;
      while (end < piece.size() && piece[end] != ' ') ++end;
      count.cut = true;
      pass_piece(run, count, cut_after_word(run, piece, i, end));
      return;
    }
    count.in_word = !blank;
  }
  pass_piece(run, count, piece);
}

constexpr const char* k_unit_names[] = {"lines", "sentences", "paragraphs",
                                        "words"};

// Most pieces show their first character at once.
void note_text(CountState& count, std::string_view piece) {
  for (size_t i = 0; i < piece.size() && !count.sentence_has_text; ++i)
    count.sentence_has_text = piece[i] != ' ';
}

void count_piece(Run& run, std::string_view piece) {
  CountState& count = run.count;
  if (count.cut) return;
  if (count.words_left > 0) {
    count_words_of_piece(run, piece);
    return;
  }
  note_text(count, piece);
  pass_piece(run, count, piece);
}

// count_piece for a line the formatter takes in its own room, before it.
void count_before_formatter(Run& run, std::string_view piece) {
  CountState& count = run.count;
  note_text(count, piece);
  if (count.document) add_to_sentence(run, piece);
}

// Whether the run has written its count.
[[gnu::always_inline]] inline bool count_reached(Run& run, const Settings& s,
                                                 int32_t sentences,
                                                 int32_t paragraphs) {
  CountState& count = run.count;
  switch (s.units) {
    case CountUnit::Lines:
      return run.paragraph.line_number >= s.line_target;
    case CountUnit::Sentences:
      return sentences >= s.line_target;
    case CountUnit::Paragraphs:
      return paragraphs >= s.line_target;
    case CountUnit::Words:
      return count.cut;
  }
  return true;
}

void write_header(Run& run, const Settings& s) {
  if (!s.quiet) {
    set_color(run, s.header_color > 0 ? s.header_color
                                      : derived_header_color(s.main_color));
    write_line(run, k_header);
    write_line(run, "");
  }
  set_color(run, s.main_color);
}

// The run of a document or of an exact count. The formatter lays out every
// piece as in a plain run, so its draws, and with them the paragraph ends
// and the text, are those of that run; a document only diverts its output.
bool generate_counted(Run& run, const Settings& s, StructuresReady ready) {
  CountState& count = run.count;
  uint32_t seed = run.random.seed;
  count = CountState();
  count.document = s.format != OutputFormat::Plain && !s.trace;
  if (s.units == CountUnit::Words) count.words_left = s.line_target;
  if (count.document) {
    // Its messages go to standard error; the document alone to standard
    // output (the caller's `ready` puts the console back).
    if (!ready(run)) return false;
    begin_document(run, document_options_of(s, seed));
  } else {
    write_header(run, s);
  }
  Layout layout = layout_of(s);
  if (s.units != CountUnit::Lines) layout.line_target = INT32_MAX;
  set_layout(run, layout);
  start_paragraph(run);
  run.paragraph.line_number = 1;
  if (!ready(run)) return false;
  SentenceSink before_count = sentence_sink(run);
  count.next_sink = before_count;
  set_sentence_sink(run, count_piece);
  if (count.words_left == 0 && before_count == write_sentence) {
    run.sentence.room_sink = count_piece;
    run.sentence.room_tap = count_before_formatter;
  }
  int32_t sentences = 0;
  int32_t paragraphs = 0;
  int empty_calls = 0;
  do {
    run.paragraph.paragraph_pending = false;
    count.sentence_has_text = false;
    count.in_word = false;
    produce_sentence(run, 0);
    bool had_text = count.sentence_has_text;
    if (count.document) end_sentence(run);
    if (had_text) ++sentences;
    if (run.paragraph.paragraph_pending && !count.cut) {
      if (!count.document || end_document_paragraph(run)) ++paragraphs;
      // The last paragraph ends with the text.
      if (!count_reached(run, s, sentences, paragraphs)) end_paragraph(run);
    }
    empty_calls = had_text ? 0 : empty_calls + 1;
    if (empty_calls >= k_max_empty_sentences) break;
    if (run.stop_requested) [[unlikely]]
      break;
  } while (!count_reached(run, s, sentences, paragraphs));
  set_sentence_sink(run, before_count);
  run.sentence.room_sink = nullptr;
  run.sentence.room_tap = nullptr;
  bool reached = count_reached(run, s, sentences, paragraphs);
  if (count.document) {
    finish_document(run);
  } else {
    write_line(run, "");
    write_line(run, "");
    set_color(run, 3);
  }
  if (!reached)
    write_diagnostic(run,
                     {"the templates write no more text: the run stops short "
                      "of its count of ",
                      number_to_text(s.line_target).view(), " ",
                      k_unit_names[static_cast<int>(s.units)]});
  return reached;
}

}  // namespace

bool generate(Run& run, StructuresReady ready) {
  const Settings& s = run.settings;
  if (s.trace) {
    if (!ready(run)) return false;
    begin_traced_output(run);
  }
  // TRACE counts as the run it repeats does, but writes no document.
  if (s.units != CountUnit::Lines ||
      (!s.trace && s.format != OutputFormat::Plain)) {
    bool reached = generate_counted(run, s, ready);
    if (s.trace) finish_trace(run);
    return reached;
  }
  write_header(run, s);
  set_layout(run, layout_of(s));
  start_paragraph(run);
  run.paragraph.line_number = 1;
  if (!ready(run)) return false;
  int empty_calls = 0;
  do {
    run.paragraph.paragraph_pending = false;
    int32_t before = pieces_passed(run);
    produce_sentence(run, 0);
    if (run.paragraph.paragraph_pending) end_paragraph(run);
    empty_calls = pieces_passed(run) == before ? empty_calls + 1 : 0;
    // A structure file that yields no text would never reach the target.
    if (empty_calls >= k_max_empty_sentences) break;
    if (run.stop_requested) [[unlikely]]
      break;
  } while (run.paragraph.line_number < s.line_target);
  write_line(run, "");
  write_line(run, "");
  set_color(run, 3);
  if (s.trace) finish_trace(run);
  return true;
}
