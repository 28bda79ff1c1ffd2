// Sentence production: the choice among templates, outbursts and built-in
// patterns, template expansion, and the sentence sink through which every
// finished piece of text leaves.
#pragma once

#include <cstdint>

#include "util/short_string.h"

using SentenceSink = void (*)(const ShortString& piece);

// The routine that receives every finished piece. Written by
// set_sentence_sink only (the driver installs the paragraph formatter).
extern SentenceSink sentence_sink;

void init_sentences();
void set_sentence_sink(SentenceSink sink);

// The sink in force until the driver installs its own: one line per piece.
void write_sentence_line(const ShortString& piece);

// Loads the structure file on the first call. Below 0: load only. 0: one
// random choice. Above 0: that choice number.
void produce_sentence(int16_t choice);

// How many pieces have gone to the sink since the start of the run.
int32_t pieces_passed();

ShortString capitalize_first(const ShortString& text);
ShortString outburst_word();

// Passes a piece to the sink and counts it.
void pass_to_sink(const ShortString& piece);
