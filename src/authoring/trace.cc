#include "authoring/trace.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "authoring/findings_writer.h"
#include "authoring/load_index.h"
#include "authoring/text_buffer.h"
#include "authoring/topic_lines.h"
#include "engine/run.h"
#include "forms/inflection.h"
#include "output/line_output.h"
#include "platform/console.h"
#include "structures/sentence.h"
#include "structures/structure_file.h"
#include "structures/substitution.h"
#include "util/paths.h"
#include "util/text.h"
#include "util/tool_hook.h"
#include "vocabulary/producers.h"
#include "vocabulary/word_draw.h"
#include "vocabulary/word_store.h"

namespace {

constexpr std::string_view k_rule_names[] = {"plural", "-s form", "-ing form",
                                             "-ness form", "-ly form"};
static_assert(std::size(k_rule_names) == k_rule_kind_count &&
              static_cast<int>(RuleKind::LyForm) == k_rule_kind_count - 1);
constexpr size_t k_sentence_bytes = 1 << 16;
// Some hundreds of lines: a sentence's derivation that needs more is a
// runaway nesting, whose first lines show it and whose rest is counted.
constexpr size_t k_trace_bytes = 1 << 16;
constexpr int k_depths = 128;  // deeper draws share the last place
constexpr size_t k_none = ~size_t(0);
constexpr size_t k_blanks = 256;
// Each constant the printer writes keeps a block of room past its end, as
// the trace's texts do: a write copies whole blocks.
constexpr size_t k_room = ShortString::k_block;
constexpr char k_blank_bytes[k_blanks + k_room] =
    "                                                                "
    "                                                                "
    "                                                                "
    "                                                                ";

}  // namespace

// One call's trace: the sentence under way and its derivation, built as
// its lines show, with a mark for each line.
struct TraceCall {
  TraceSink sink;
  SentenceSink inner_sink = nullptr;
  ConsoleDiversion standard_output = {nullptr, nullptr};
  bool diverted = false;
  LoadIndex* index = nullptr;
  int depth = 1;              // indentation of the next trace line
  size_t assignment_end = 0;  // where the value of an assignment goes
  int32_t assignment_mark = 0;
  bool assignment_open = false;
  bool in_fallback = false;  // the discarded draw of a colon line
  // Where the transition drawn at each depth begins in the trace, so that
  // a replaced one's lines are taken out again.
  size_t transition_at[k_depths];
  int32_t transition_mark[k_depths];
  // The data files' names as every trace line shows them, found once.
  ShortString word_file;
  ShortString structure_file;
  // The sentence so far and its trace, handed over once the sentence is
  // whole.
  TextBuffer sentence = {.bytes = sentence_bytes,
                         .capacity = k_sentence_bytes,
                         .note_indent = "  "};
  TextBuffer trace = {
      .bytes = trace_bytes, .capacity = k_trace_bytes, .note_indent = "  "};
  int32_t mark_count = 0;
  TraceMark marks[k_trace_bytes / 2];
  TopicLines topic;
  LoadIndex own_index;
  // With a block of room past the end, for the writes of the printer.
  char sentence_bytes[k_sentence_bytes + k_room];
  char trace_bytes[k_trace_bytes + k_room];
};

namespace {

TraceText trace_text(const TraceCall& t) {
  return TraceText{&t.trace, t.marks, t.mark_count};
}

// The bytes of " (FILE:LINE)", or " (FILE)" for line 0.
size_t place_bytes(const FileLine& at) {
  size_t digits = 0;
  for (int32_t n = at.line; n > 0; n /= 10) ++digits;
  return 3 + at.file.size() + (digits > 0 ? 1 + digits : 0);
}

// Ends the line begun at `start` and marks it, unless it was dropped.
void mark_line(TraceCall& t, size_t start, size_t indent, size_t cite,
               int32_t cited_line, TraceLineKind kind) {
  int32_t dropped = t.trace.dropped_lines;
  end_line(&t.trace);
  if (t.trace.dropped_lines != dropped) return;
  if (t.mark_count == static_cast<int32_t>(std::size(t.marks))) {
    t.trace.used = t.trace.line_start = start;
    ++t.trace.dropped_lines;
    return;
  }
  t.marks[t.mark_count++] =
      TraceMark{static_cast<uint32_t>(start), static_cast<uint16_t>(indent),
                static_cast<uint16_t>(cite), cited_line, kind};
}

// A line at the depth, citing `at` when it is not nullptr.
template <typename... Parts>
void add_line(TraceCall& t, TraceLineKind kind, const FileLine* at,
              const Parts&... parts) {
  if (skip_line(&t.trace)) return;
  size_t start = t.trace.used;
  // One copy for the indentation: nested slot codes reach depth 64 and
  // more, and a put for each level was most of the cost of a deep line.
  size_t indent = std::min(k_blanks, 2 * size_t(t.depth));
  put(&t.trace, std::string_view(k_blank_bytes, indent));
  put_all(&t.trace, parts...);
  // The place is given apart, never read back from the text: only its room
  // is kept, so that the lines that fit are the lines its text would fit.
  size_t cite = at != nullptr ? place_bytes(*at) : 0;
  for (size_t left = cite; left > 0;) {
    size_t n = std::min(left, k_blanks);
    put(&t.trace, std::string_view(k_blank_bytes, n));
    left -= n;
  }
  mark_line(t, start, indent, cite, at != nullptr ? at->line : 0, kind);
}

template <typename... Parts>
void add(TraceCall& t, TraceLineKind kind, const Parts&... parts) {
  add_line(t, kind, nullptr, parts...);
}

int depth_place(const TraceCall& t) { return std::min(t.depth, k_depths - 1); }

// A reused topic noun with the lines that made it, indented beneath.
void reused_topic(TraceCall& t, std::string_view topic) {
  TraceText lines{&t.trace, nullptr, 0};
  bool known = lines_of_topic(t.topic, topic, &lines);
  add(t, TraceLineKind::TopicReused, "topic noun ", Quoted{topic},
      known ? " (reused; it was made so:)" : " (reused)");
  if (!known) return;
  ++t.depth;
  for (int32_t i = 0; i < lines.count; ++i) {
    if (skip_line(&t.trace)) continue;
    const TraceMark& mark = lines.marks[i];
    size_t end =
        i + 1 < lines.count ? lines.marks[i + 1].start : lines.text->used;
    size_t start = t.trace.used;
    size_t indent = std::min(k_blanks, 2 * size_t(t.depth));
    put(&t.trace, std::string_view(k_blank_bytes, indent));
    put(&t.trace,
        std::string_view(lines.text->bytes + mark.start, end - 1 - mark.start));
    mark_line(t, start, indent + mark.indent, mark.cite, mark.cited_line,
              mark.kind);
  }
  --t.depth;
}

// A drawn transition that is replaced: its lines go, as its text does.
void replaced_transition(TraceCall& t) {
  size_t& at = t.transition_at[depth_place(t)];
  if (at <= t.trace.used && t.trace.dropped_lines == 0) {
    t.trace.used = t.trace.line_start = at;
    t.mark_count = t.transition_mark[depth_place(t)];
  }
  at = k_none;
  add(t, TraceLineKind::TransitionReplaced,
      "transition replaced (1 in 10): the drawn one is not used");
  ++t.depth;
}

void cut_line(TraceCall& t, int32_t limit, std::string_view text) {
  ShortString kept = cut_to(ShortString(text), limit);
  add(t, TraceLineKind::Cut, "cut at ", limit,
      " characters: ", Quoted{kept.view()});
}

void dropped_line(Run& run, TraceCall& t, int32_t count) {
  ShortString text = "(" + number_to_text(count) +
                     " more lines did not fit and are not shown)";
  t.sink.line(run, t.sink.context,
              TraceLine{1, TraceLineKind::Dropped, text.view(), {}, 0});
}

// Hands the sentence gathered so far and its trace to the sink, through
// the real standard output whatever the run's own output does.
void write_sentence_trace(Run& run, TraceCall& t) {
  if (t.sentence.used == 0 && t.trace.used == 0) return;
  TextBuffer& sentence = t.sentence;
  while (sentence.used > 0 && sentence.bytes[sentence.used - 1] == ' ')
    --sentence.used;
  // A line that starts with a blank is a derivation line: such a sentence
  // is written in quotes.
  if (sentence.used > 0 && sentence.bytes[0] == ' ' &&
      sentence.used + 2 < sentence.capacity) {
    std::memmove(sentence.bytes + 1, sentence.bytes, sentence.used);
    sentence.bytes[0] = sentence.bytes[++sentence.used] = '"';
    ++sentence.used;
  }
  if (t.diverted)
    divert_console(run, t.standard_output.capture, t.standard_output.context);
  t.sink.sentence(run, t.sink.context,
                  std::string_view(sentence.bytes, sentence.used));
  // A sentence that did not fit is its one lost line.
  if (sentence.dropping) dropped_line(run, t, 1);
  for (int32_t i = 0; i < t.mark_count; ++i) {
    const TraceMark& mark = t.marks[i];
    size_t end = (i + 1 < t.mark_count ? t.marks[i + 1].start : t.trace.used) -
                 1 - mark.cite;
    std::string_view file;
    if (mark.cite > 0)
      file = mark.kind == TraceLineKind::Template ? t.structure_file.view()
                                                  : t.word_file.view();
    t.sink.line(
        run, t.sink.context,
        TraceLine{static_cast<int32_t>(mark.indent / 2), mark.kind,
                  std::string_view(t.trace.bytes + mark.start + mark.indent,
                                   end - mark.start - mark.indent),
                  file, mark.cited_line});
  }
  if (t.trace.dropped_lines > 0) dropped_line(run, t, t.trace.dropped_lines);
  if (t.diverted)
    divert_console(
        run, [](void*, const char*, size_t) {}, nullptr);
  for (TextBuffer* buffer : {&t.sentence, &t.trace}) {
    buffer->used = buffer->line_start = 0;
    buffer->dropped_lines = 0;
    buffer->dropping = false;
  }
  t.mark_count = 0;
  std::fill(std::begin(t.transition_at), std::end(t.transition_at), k_none);
  topic_lines_written(&t.topic);
  t.depth = 1;
  t.assignment_open = false;
  t.in_fallback = false;
}

void trace_sink(Run& run, std::string_view piece) {
  // A sentence sink takes no record: the trace is the run's.
  TraceCall& t = *run.trace;
  // A piece is cut at 255 where it is made: it leaves at once, whole.
  if (piece.size() > ShortString::k_max_length)
    cut_line(t, ShortString::k_max_length, part_of(piece, 0, piece.size() - 1));
  put(&t.sentence, piece);
  t.sentence.line_start = t.sentence.used;
  t.inner_sink(run, piece);
}

std::string_view stored_text(const unsigned char* record) {
  return std::string_view(reinterpret_cast<const char*>(record + 1), record[0]);
}

void template_line(Run& run, TraceCall& t, int k) {
  const StructureTable& table = run.set->structures.table;
  const LoadIndex& index = *t.index;
  int stored = table.template_line[k];
  Quoted header{
      stored_text(table.structure_store + table.stored_lines[stored].position)};
  FileLine at{t.structure_file.view(), stored < index.structure_count
                                           ? index.structure_line[stored]
                                           : 0};
  add_line(t, TraceLineKind::Template,
           stored < index.structure_count ? &at : nullptr, "template ",
           static_cast<int32_t>(k), ' ', header);
}

void draw_line(TraceCall& t, const ToolEvent& event) {
  if (event.number == static_cast<int32_t>(WordCategory::Transitions)) {
    t.transition_at[depth_place(t)] = t.trace.used;
    t.transition_mark[depth_place(t)] = t.mark_count;
  }
  if (skip_line(&t.trace)) return;  // before the word's line is looked up
  std::string_view name =
      category_report_name(static_cast<WordCategory>(event.number));
  if (event.record == nullptr) {
    add(t, TraceLineKind::EmptyCategory, name,
        " holds no words: ", Quoted{event.text});
    return;
  }
  FileLine at{t.word_file.view(), word_line_of(*t.index, event.record)};
  add_line(t, TraceLineKind::Word, &at, name, ' ', Quoted{event.text});
}

// The value of an assignment, put after its keyword on the line above its
// draws.
void put_value(TraceCall& t, std::string_view value) {
  if (!t.assignment_open || t.trace.dropping) return;
  size_t extra = value.size() + 6;  // " -> " and the quotes
  if (extra > t.trace.capacity - t.trace.used) return;
  char* at = t.trace.bytes + t.assignment_end;
  std::memmove(at + extra, at, t.trace.used - t.assignment_end);
  std::memcpy(at, " -> \"", 5);
  std::memcpy(at + 5, value.data(), value.size());
  at[extra - 1] = '"';
  t.trace.used += extra;
  t.trace.line_start = t.trace.used;
  for (int32_t i = t.assignment_mark + 1; i < t.mark_count; ++i)
    t.marks[i].start += static_cast<uint32_t>(extra);
}

void listen(Run& run, void* context, const ToolEvent& event) {
  TraceCall& t = *static_cast<TraceCall*>(context);
  if (t.in_fallback && !event.is(SentenceEvent::FallbackDrawn)) return;
  switch (event.kind) {
    case tool_event_type(SentenceEvent::Choice):
      write_sentence_trace(run, t);
      if (event.detail == static_cast<int32_t>(SentenceKind::Template))
        template_line(run, t, event.number);
      else if (event.detail == static_cast<int32_t>(SentenceKind::Outburst))
        add(t, TraceLineKind::Outburst, "outburst (choice ", event.number, ')');
      break;
    case tool_event_type(SentenceEvent::BuiltinPattern):
      // Numbered as DO= reaches it: pattern p is choice T + 3 + p.
      add(t, TraceLineKind::BuiltinPattern, "built-in pattern ",
          event.number + 1, " (choice ",
          run.set->structures.table.template_count + k_outburst_choices + 1 +
              event.number,
          ')');
      break;
    case tool_event_type(SentenceEvent::AssignmentStart): {
      const StructureTable& table = run.set->structures.table;
      Quoted line{stored_text(table.structure_store +
                              table.stored_lines[event.line].position)};
      int32_t dropped = t.trace.dropped_lines;
      if (event.number >= 0)
        add(t, TraceLineKind::Assignment, line.text);
      else
        add(t, TraceLineKind::Assignment, line.text,
            " (assigns nothing: its draws are lost)");
      t.assignment_open = event.number >= 0 && t.trace.dropped_lines == dropped;
      t.assignment_end = t.trace.used - 1;
      t.assignment_mark = t.mark_count - 1;
      t.in_fallback = event.detail >= 0;
      ++t.depth;
      break;
    }
    case tool_event_type(SentenceEvent::FallbackDrawn):
      t.in_fallback = false;
      break;
    case tool_event_type(SentenceEvent::AssignmentDone): {
      ShortString kept = cut_to(ShortString(event.text), k_variable_length);
      if (kept.view().size() < event.text.size())
        cut_line(t, k_variable_length, event.text);
      put_value(t, kept.view());
      t.assignment_open = false;
      --t.depth;
      break;
    }
    case tool_event_type(DrawEvent::Word):
      draw_line(t, event);
      break;
    case tool_event_type(DrawEvent::SlotCodeStart):
      add(t, TraceLineKind::SlotCode, "slot code ",
          k_producers[event.number].code, " (",
          k_producers[event.number].keyword, ')');
      ++t.depth;
      break;
    case tool_event_type(DrawEvent::SlotCodeDone):
      --t.depth;
      break;
    case tool_event_type(DrawEvent::NestingBound):
      add(t, TraceLineKind::NestingBound, "slot code ",
          k_producers[event.number].code, " (",
          k_producers[event.number].keyword, ") not expanded: nesting bound");
      break;
    case tool_event_type(DrawEvent::TextCut):
    case tool_event_type(SentenceEvent::TextCut):
      cut_line(t, event.number, event.text);
      break;
    case tool_event_type(DrawEvent::TransitionReplaced):
      replaced_transition(t);
      break;
    case tool_event_type(DrawEvent::TransitionKept):
      add(t, TraceLineKind::TransitionKept, "kept ", Quoted{event.text});
      --t.depth;
      break;
    case tool_event_type(FormsEvent::TopicStart):
      topic_lines_start(&t.topic, trace_text(t), t.depth);
      break;
    case tool_event_type(FormsEvent::TopicDone):
      topic_lines_done(&t.topic, trace_text(t), event.text);
      break;
    case tool_event_type(FormsEvent::TopicReused):
      reused_topic(t, event.text);
      break;
    case tool_event_type(FormsEvent::Rule):
      add(t, TraceLineKind::Rule, k_rule_names[event.number], " of ",
          Quoted{event.text}, ": ", Quoted{event.text2});
      break;
    default:
      break;
  }
}

constexpr char k_open[k_room] = " (";
constexpr char k_close[k_room] = ")";

void print_sentence(Run& run, void*, std::string_view text) {
  write_bytes(run, text.data(), text.size());
  write_line(run, ShortString());
}

void print_line(Run& run, void*, const TraceLine& line) {
  for (size_t blanks = 2 * static_cast<size_t>(line.depth); blanks > 0;) {
    size_t n = std::min(blanks, k_blanks);
    write_bytes(run, k_blank_bytes, n);
    blanks -= n;
  }
  write_bytes(run, line.text.data(), line.text.size());
  if (!line.file.empty()) {
    write_bytes(run, k_open, 2);
    write_bytes(run, line.file.data(), line.file.size());
    if (line.line > 0) write_text(run, ":" + number_to_text(line.line));
    write_bytes(run, k_close, 1);
  }
  write_line(run, ShortString());
}

}  // namespace

TraceSink trace_printer() { return TraceSink{print_sentence, print_line}; }

bool start_trace(Run& run, const TraceSink& sink, LoadIndex* index) {
  // On the heap: the record holds its own buffers, too large for the stack.
  // A run ended in the middle of a trace left its record to this call.
  end_trace(run);
  auto* t = new (std::nothrow) TraceCall;
  if (t == nullptr) return false;
  t->sink = sink;
  t->index = index != nullptr ? index : &t->own_index;
  std::fill(std::begin(t->transition_at), std::end(t->transition_at), k_none);
  run.trace = t;
  start_load_index(run, t->index, ToolListener{listen, t});
  t->word_file = file_name_part(t->index->word_path);
  t->structure_file = file_name_part(t->index->structure_path);
  t->inner_sink = sentence_sink(run);
  set_sentence_sink(run, trace_sink);
  return true;
}

void begin_traced_output(Run& run) {
  TraceCall& t = *run.trace;
  t.standard_output = divert_console(
      run, [](void*, const char*, size_t) {}, nullptr);
  t.diverted = true;
}

void finish_trace(Run& run) {
  TraceCall& t = *run.trace;
  write_sentence_trace(run, t);
  if (t.diverted)
    divert_console(run, t.standard_output.capture, t.standard_output.context);
  t.diverted = false;
}

void end_trace(Run& run) {
  if (run.trace == nullptr) return;
  if (sentence_sink(run) == trace_sink)
    set_sentence_sink(run, run.trace->inner_sink);
  delete run.trace;
  run.trace = nullptr;
  run.tool_listener = {};
}
