// The generation loops: the run's text from its settings and set, as the
// command line, the library and the page all make it.
#pragma once

#include <cstdint>

#include "output/paragraph.h"
#include "structures/sentence.h"
#include "util/short_string.h"

struct Run;

// A run that counts sentences, paragraphs or words, or writes a document:
// every piece passes through count_piece on its way to the formatter
// (but for UNITS=WORDS, a line joined in the formatter's room is counted
// and copied there, just before the formatter takes it).
struct CountState {
  bool document = false;
  int64_t words_left = 0;  // UNITS=WORDS: words still to write
  bool sentence_has_text = false;
  bool in_word = false;
  bool cut = false;  // the last word is in: the rest of the sentence goes
  // Where the counted pieces go on to: the formatter, or a tool (TRACE)
  // that passes them on to it.
  SentenceSink next_sink = write_sentence;
  // A piece cut after its last word, with its sentence end and closing
  // blank, and the room a piece has behind it.
  char cut_piece[ShortString::k_max_length + 2 + ShortString::k_block] = {};
};

// Called once the run is about to need the structures (before the first
// sentence; a document's and a trace's before they start): false when no
// sentence can be made, and the run then writes nothing more.
using StructuresReady = bool (*)(Run& run);

// The generation run: header, colour, paragraphs of sentences until about
// line_target lines are written, two empty lines, colour 3; a document or
// an exact count (UNITS=) with the same sentences and paragraph ends. A run
// whose output asked to stop ends after the sentence under way. False when
// `ready` said no, or when a run of an exact count or a document stopped
// short of its count because the templates write nothing (said on
// standard error).
bool generate(Run& run, StructuresReady ready);
