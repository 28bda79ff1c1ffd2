// The paragraph formatter: lays sentences into paragraphs wrapped at the
// width, with margin and indent, counts the text's lines and draws at each
// wrap whether the paragraph ends after the sentence.
#pragma once

#include <cstdint>

#include "util/short_string.h"

void init_paragraph();

// Writes margin + indent; the column becomes the indent's length.
void start_paragraph();
// The sentence sink of a generation run. Each word is written as soon as
// it is complete; random_below(paragraph_chance) is drawn at every wrap.
void write_sentence(const ShortString& sentence);
// Ends the line, writes the empty line between paragraphs and starts the
// next one, stopping as soon as the line count reaches the target.
void end_paragraph();

int16_t column();
int32_t line_number();
void set_line_number(int32_t n);
bool paragraph_pending();
void clear_paragraph_pending();
