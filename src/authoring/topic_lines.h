// For TRACE: the derivation lines that made the remembered topic noun,
// kept from the trace when the topic is made, so that a later sentence
// that reuses the topic can show where its words came from. Renewals nest
// (an adjective put before the topic may renew it again): the outermost
// one counts.
//
// State: the nesting, where the outermost renewal began in the trace, the
// topic and a copy of its lines, their indentation taken off.
#pragma once

#include <cstddef>
#include <string_view>

#include "authoring/text_buffer.h"

void init_topic_lines();

// A renewal begins at trace->used, its lines indented for depth.
void topic_lines_start(const TextBuffer& trace, int depth);
// A renewal ends with the topic made: the outermost keeps the lines since
// its start, unless some were dropped.
void topic_lines_done(const TextBuffer& trace, std::string_view topic);
// The trace was written out: a renewal under way keeps nothing.
void topic_lines_written();

// The lines that made topic, each ended by "\n", or false when they are
// not known (made before, or lost).
bool lines_of_topic(std::string_view topic, std::string_view* lines);
