// The paragraph formatter: lays sentences into paragraphs wrapped at the
// width, with margin and indent, counts the text's lines and draws at each
// wrap whether the paragraph ends after the sentence.
//
// A word is a piece of a sentence up to and including a space, or the last
// piece of the sentence. Words go out straight from the sentence, before the
// line end that follows them; no line is held in memory, so lines may be
// longer than any ShortString. State: column (characters after the margin,
// the indent included), line_number (the text line being filled, from 1,
// never wrapping past the largest 32-bit value) and paragraph_pending, and
// the layout, set once by the driver.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console_buffer.h"
#include "util/settings.h"
#include "util/short_string.h"

struct LoadedSet;
struct Run;

struct Layout {
  int16_t width = 79;            // characters a line may hold after the margin
  int16_t paragraph_chance = 5;  // 1 in N per wrapped line
  int32_t line_target = 4;
  ShortString margin;         // 0 to 128 blanks
  ShortString indent = "  ";  // 0 to 128 blanks
};
// Line end and margin, written together at every wrap.
constexpr int k_break_bytes = 2 + 128;
// Two line ends, the margin and the indent: the end of a paragraph and the
// start of the next, written together.
constexpr int k_paragraph_break_bytes = 2 + 2 + 128 + 128;

// What a run's formatter keeps.
struct ParagraphState {
  Layout layout;
  int16_t column = 0;
  int32_t line_number = 1;
  bool paragraph_pending = false;
  bool multibyte_text = false;
  int break_length = 2;
  bool lines_pause = false;  // as the line options said at set_layout
  char line_break[k_break_bytes + k_console_block] = "\r\n";
  int paragraph_break_length = 6;
  char paragraph_break[k_paragraph_break_bytes + k_console_block] =
      "\r\n\r\n  ";
};

// The layout of a run, from its settings.
Layout layout_of(const Settings& s);

// The layout back to its defaults, as every count and flag.
void init_paragraph(Run& run);
// Set once before the first sentence. REQUIRES: the line options set
// already: every wrap writes the line end in force then.
void set_layout(Run& run, const Layout& layout);

// Writes margin and indent; the column becomes the indent's length.
void start_paragraph(Run& run);

// Until this is called every byte counts as a character, which for ASCII
// is what it is. The loaders call it when they store text holding a byte
// from 128 up; from then on a sentence that is valid UTF-8 is counted in
// characters against the width (the margin and indent are blanks). The set
// keeps it for the later runs on it.
void note_multibyte_text(Run& run, LoadedSet& set);

// The sentence sink of a generation run. A word that would take the column
// past the width starts a new line first: the line end, the margin, column
// 0, the next line number, and random_below(paragraph_chance) = 0 sets
// paragraph_pending. A word is never broken, even when longer than the
// width.
// REQUIRES: the sentence is a piece as the sentence sink receives it, at
// most 256 bytes followed by room to read in blocks.
void write_sentence(Run& run, std::string_view sentence);

// The same for a piece built in the console's room, so that the common
// one is not copied again. sentence_room(run) returns where to build it
// (k_sentence_room bytes), or nullptr when the formatter cannot take a
// piece so: a pause counts the lines, or the text holds characters of
// several bytes. Then write_sentence_in_room(run, room, text, n) writes the n
// bytes at text, which lie in that room, from room on. Between the two no
// console call may be made.
constexpr int k_sentence_room = 1024;
char* sentence_room(Run& run);
void write_sentence_in_room(Run& run, char* room, const char* text, int n);

// Ends the line; unless the line count has reached line_target, writes the
// empty line between paragraphs and, again unless it has, starts the next
// paragraph.
void end_paragraph(Run& run);

inline int16_t column_for_testing(const ParagraphState& state) {
  return state.column;
}
