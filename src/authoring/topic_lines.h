// For TRACE: the derivation lines that made the remembered topic noun,
// kept from the trace when the topic is made, so that a later sentence
// that reuses the topic can show where its words came from. Renewals nest
// (an adjective put before the topic may renew it again): the outermost
// one counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "authoring/text_buffer.h"
#include "authoring/trace.h"
#include "util/short_string.h"

// A derivation line's shape in a trace's text: where it starts, its
// indentation and the bytes of the place it cites at its end.
struct TraceMark {
  uint32_t start;
  uint16_t indent;
  uint16_t cite;  // " (FILE:LINE)", 0 when none
  int32_t cited_line;
  TraceLineKind kind;
};

// The trace's lines as they stand: their text and a mark for each.
struct TraceText {
  const TextBuffer* text;
  const TraceMark* marks;
  int32_t count;
};

struct TopicLines {
  static constexpr size_t k_bytes = 4096;
  static constexpr size_t k_none = ~size_t(0);
  int nesting = 0;
  int depth = 0;
  size_t from = k_none;  // in the trace, while the outermost renewal runs
  int32_t from_mark = 0;
  bool known = false;
  ShortString topic;
  // The lines, their indentation for the renewal's depth taken off.
  TextBuffer lines = {.bytes = bytes, .capacity = k_bytes};
  int32_t mark_count = 0;
  TraceMark marks[k_bytes / 2];
  char bytes[k_bytes];
};

// A renewal begins with the trace as it stands, its lines indented for
// depth.
void topic_lines_start(TopicLines* topic, const TraceText& trace, int depth);
// A renewal ends with the topic made: the outermost keeps the lines since
// its start, unless some were dropped.
void topic_lines_done(TopicLines* topic, const TraceText& trace,
                      std::string_view made);
// The trace was written out: a renewal under way keeps nothing.
void topic_lines_written(TopicLines* topic);

// The lines that made `made`, or false when they are not known (made
// before, or lost).
bool lines_of_topic(const TopicLines& topic, std::string_view made,
                    TraceText* lines);
