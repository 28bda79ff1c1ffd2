/*
 * Keeps a copy of the trace lines written during the outermost renewal of a topic. The start notes
 * the trace's text offset and mark count, and the end copies the lines from there into the topic's
 * own buffer. A lookup then hands them out only for the same topic text.
 */
#include "authoring/topic_lines.h"

#include <algorithm>
#include <iterator>

namespace {

// Where mark i's line ends, its "\n" left out.
size_t line_end(const TraceText& trace, int32_t i) {
  return (i + 1 < trace.count ? trace.marks[i + 1].start : trace.text->used) -
         1;
}

bool whole(const TextBuffer& trace) {
  return trace.dropped_lines == 0 && !trace.dropping;
}

}  // namespace

void topic_lines_start(TopicLines* topic, const TraceText& trace, int depth) {
  if (topic->nesting++ > 0) return;
  topic->depth = depth;
  topic->from = whole(*trace.text) ? trace.text->used : TopicLines::k_none;
  topic->from_mark = trace.count;
}

void topic_lines_done(TopicLines* topic, const TraceText& trace,
                      std::string_view made) {
  // A done without a start is ignored; an inner one only lowers the count.
  if (topic->nesting == 0 || --topic->nesting > 0) return;
  topic->topic = ShortString(made);
  TextBuffer& lines = topic->lines;
  lines.used = lines.line_start = 0;
  lines.dropped_lines = 0;
  topic->mark_count = 0;
  // The trace can have shrunk below the noted start, as when a replaced transition's lines are
  // taken out.
  topic->known = topic->from != TopicLines::k_none &&
                 topic->from <= trace.text->used &&
                 topic->from_mark <= trace.count && whole(*trace.text);
  if (!topic->known) return;
  size_t indent = 2 * static_cast<size_t>(topic->depth);
  for (int32_t i = topic->from_mark; i < trace.count; ++i) {
    if (topic->mark_count == static_cast<int32_t>(std::size(topic->marks))) {
      ++lines.dropped_lines;
      break;
    }
    const TraceMark& mark = trace.marks[i];
    size_t end = line_end(trace, i);
    // At depth 3, 6 blanks come off, so a line indented by 8 keeps 2.
    size_t from = std::min(indent, end - mark.start);
    TraceMark kept = mark;
    kept.start = static_cast<uint32_t>(lines.used);
    kept.indent =
        static_cast<uint16_t>(mark.indent > from ? mark.indent - from : 0);
    put(&lines, std::string_view(trace.text->bytes + mark.start + from,
                                 end - mark.start - from));
    end_line(&lines);
    if (lines.dropped_lines > 0) break;
    topic->marks[topic->mark_count++] = kept;
  }
  // One line that did not fit makes the whole derivation unknown.
  topic->known = lines.dropped_lines == 0;
}

void topic_lines_written(TopicLines* topic) {
  topic->from = TopicLines::k_none;
}

bool lines_of_topic(const TopicLines& topic, std::string_view made,
                    TraceText* lines) {
  // The result points into topic, so the next outermost renewal to end overwrites it.
  if (!topic.known || topic.topic.view() != made) return false;
  *lines = TraceText{&topic.lines, topic.marks, topic.mark_count};
  return true;
}
