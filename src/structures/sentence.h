// Sentence production: the choice among templates, outbursts and built-in
// patterns, template expansion, and the sentence sink through which every
// finished piece of text leaves.
//
// With T templates a choice number k runs from 1 to T + 13: 1 to T is a
// template, T + 1 to T + 3 an outburst, T + 4 to T + 13 a built-in
// sentence. A forced choice (DO= or ":DO-") of T + 3 + p, p from 1 to 6,
// is built-in pattern p; the other built-in choices, forced or drawn, draw
// their pattern. The module owns the sink and a count of the pieces passed.
#pragma once

#include <cstdint>
#include <string_view>

#include "util/short_string.h"

struct Run;

// What sentence production reports to a listening tool.
enum class SentenceEvent : uint16_t {
  Choice = 0x0300,  // number: the choice k; detail: a SentenceKind
  BuiltinPattern,   // number: the pattern, 0 to 5
  // An assignment line of a template: number (the variable, -1 for none),
  // detail (the keyword's producer, -1 for an unknown keyword), line (its
  // index among the stored lines).
  AssignmentStart,
  FallbackDrawn,   // the discarded fallback draw of a colon line is done
  AssignmentDone,  // text: the value before its cut to 100, or empty
  TextCut,         // number: the limit (40); text: the whole text
};

enum class SentenceKind : uint8_t { Template, Outburst, Builtin };

// A piece is a text of at most 255 characters and the blank that closes
// it; its bytes are followed by ShortString::k_block readable bytes.
using SentenceSink = void (*)(Run& run, std::string_view piece);

// The sink in force until the driver installs its own: one line per piece.
void write_sentence_line(Run& run, std::string_view piece);

// What a run's sentences keep: the routine that receives every finished
// piece (the driver installs the paragraph formatter) and the count.
struct SentenceState {
  SentenceSink sink = write_sentence_line;
  // A sink that, for a line joined in the formatter's room, is room_tap
  // followed by write_sentence: the counting sink on its common path.
  SentenceSink room_sink = nullptr;
  SentenceSink room_tap = nullptr;
  // Wraps around on the longest runs; the driver only compares two counts.
  uint32_t pieces_passed = 0;
  // The choices of the run's set as its options make them (DO=,
  // NOBUILTIN): set by the structure loader, or from the loaded table
  // (choices_with) by a run on a set loaded before it.
  int16_t choice_count = 0;
  int16_t forced_choice = 0;
};

// The sink back to write_sentence_line, the piece count to 0.
void init_sentences(Run& run);
void set_sentence_sink(Run& run, SentenceSink sink);
SentenceSink sentence_sink(Run& run);

// REQUIRES: the structure file loaded (an unloaded table has no templates,
// so nothing is passed). Restarts the producer budget. Below 0: nothing
// more. With C the table's choice_count (T + 13, or T with NOBUILTIN),
// 0: k := random_below(C) + 1; above 0: k := choice; k is cut to C. With
// no templates nothing is passed (the draw has been made). A forced_choice
// above 0 replaces k, unbounded unless C is T, when a k past the templates
// passes nothing. Then template k, an outburst or a built-in sentence.
//
// An outburst with an empty catchphrase draws random_below(2) (0: the
// capitalised produce_exclam, else produce_adverb), passes it + "! " and
// keeps it as catchphrase; with a catchphrase it passes the capitalised
// outburst_word + "!". Either way random_below(3) = 0 then passes one more
// capitalised outburst_word + "!".
//
// A template is read line by line from its header to the next header, the
// ":END" line or the end of the store. Every colon line draws a fallback
// word of category random_below(13) before its keyword's producer runs; an
// assignment ":V=KEYWORD" keeps the value, cut to 100, in variable V. Every
// other line has its variables put in ("[" before one gives it an article;
// an unassigned variable is empty; at most 64 passes, so values holding
// variable characters are expanded but cannot loop), is trimmed and is
// passed unless it starts with "-" or is ":END". The first piece passed is
// capitalised.
void produce_sentence(Run& run, int16_t choice);

// How many pieces have gone to the sink since the start of the run, modulo
// 2^32: compare two counts for equality only.
int32_t pieces_passed(Run& run);

// The first character upper-cased (a to z only).
ShortString capitalize_first(const ShortString& text);

// random_below(5) != 0: catchphrase. Else random_below(2): 0 gives
// produce_adverb(), 1 produce_exclam() + "!".
ShortString outburst_word(Run& run);

// Passes text and its closing blank to the sink and counts the piece.
void pass_to_sink(Run& run, ShortString* text);
