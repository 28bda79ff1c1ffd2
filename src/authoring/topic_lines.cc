/*
 * Keeps a copy of the trace lines written during a topic's outermost renewal. topic_lines_start
 * notes an offset in the trace, topic_lines_done copies from there, and lines_of_topic hands the
 * copy out. Starts and dones must pair up, since one counter tracks the nesting.
 */
#include "authoring/topic_lines.h"

#include <algorithm>
#include <new>

#include "util/short_string.h"

namespace {

constexpr size_t k_topic_bytes = 4096;
constexpr size_t k_none = ~size_t(0);

struct TopicLinesState {
  int nesting = 0;
  int depth = 0;
  size_t from = k_none;  // in the trace, while the outermost renewal runs
  bool known = false;
  ShortString topic;
  TextBuffer lines = {.bytes = bytes, .capacity = k_topic_bytes};
  char bytes[k_topic_bytes];
};
TopicLinesState state;

}  // namespace

// Built in place because lines points at bytes in the same object.
void init_topic_lines() { new (&state) TopicLinesState; }

void topic_lines_start(const TextBuffer& trace, int depth) {
  if (state.nesting++ > 0) return;
  state.depth = depth;
  bool whole = trace.dropped_lines == 0 && !trace.dropping;
  state.from = whole ? trace.used : k_none;
}

void topic_lines_done(const TextBuffer& trace, std::string_view topic) {
  if (state.nesting == 0 || --state.nesting > 0) return;
  state.topic = ShortString(topic);
  state.lines.used = state.lines.line_start = 0;
  state.lines.dropped_lines = 0;
  state.known = state.from != k_none && state.from <= trace.used &&
                trace.dropped_lines == 0 && !trace.dropping;
  if (!state.known) return;
  std::string_view lines(trace.bytes + state.from, trace.used - state.from);
  size_t indent = 2 * static_cast<size_t>(state.depth);
  while (!lines.empty()) {
    size_t end = lines.find('\n');
    // Takes off two blanks a level, six at depth 3, but never reaches past the line's end.
    size_t from = std::min(indent, end);
    put(&state.lines, part_of(lines, from, end - from));
    end_line(&state.lines);
    lines.remove_prefix(end + 1);
  }
  state.known = state.lines.dropped_lines == 0;
}

// The noted offset means nothing once the trace is emptied; lines copied earlier stay available.
void topic_lines_written() { state.from = k_none; }

bool lines_of_topic(std::string_view topic, std::string_view* lines) {
  if (!state.known || state.topic.view() != topic) return false;
  *lines = std::string_view(state.lines.bytes, state.lines.used);
  return true;
}
