#include "authoring/trace.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "authoring/findings_writer.h"
#include "authoring/load_index.h"
#include "authoring/text_buffer.h"
#include "authoring/topic_lines.h"
#include "forms/inflection.h"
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

struct TraceState {
  SentenceSink inner_sink = nullptr;
  ConsoleDiversion standard_output = {nullptr, nullptr};
  bool diverted = false;
  int depth = 1;              // indentation of the next trace line
  size_t assignment_end = 0;  // where the value of an assignment goes
  bool assignment_open = false;
  bool in_fallback = false;  // the discarded draw of a colon line
  // Where the transition drawn at each depth begins in the trace, so that
  // a replaced one's lines are taken out again.
  size_t transition_at[k_depths];
  // The data files' names as every trace line shows them, found once.
  ShortString word_file;
  ShortString structure_file;
  // The sentence so far and its trace, written once the sentence is whole.
  // Column 0 is for sentences only.
  TextBuffer sentence = {.bytes = sentence_bytes,
                         .capacity = k_sentence_bytes,
                         .note_indent = "  "};
  TextBuffer trace = {
      .bytes = trace_bytes, .capacity = k_trace_bytes, .note_indent = "  "};
  char sentence_bytes[k_sentence_bytes];
  char trace_bytes[k_trace_bytes];
  char blanks[256];
};
TraceState state;

void discard(void*, const char*, size_t) {}

template <typename... Parts>
void add(const Parts&... parts) {
  if (skip_line(&state.trace)) return;
  // One copy for the indentation: nested slot codes reach depth 64 and
  // more, and a put for each level was most of the cost of a deep line.
  size_t indent = std::min(sizeof state.blanks, 2 * size_t(state.depth));
  put(&state.trace, std::string_view(state.blanks, indent));
  put_all(&state.trace, parts...);
  end_line(&state.trace);
}

int depth_place() { return std::min(state.depth, k_depths - 1); }

// A reused topic noun with the lines that made it, indented beneath.
void reused_topic(std::string_view topic) {
  std::string_view lines;
  bool known = lines_of_topic(topic, &lines);
  add("topic noun ", Quoted{topic},
      known ? " (reused; it was made so:)" : " (reused)");
  if (!known) return;
  ++state.depth;
  while (!lines.empty()) {
    size_t end = lines.find('\n');
    add(part_of(lines, 0, end));
    lines.remove_prefix(end + 1);
  }
  --state.depth;
}

// A drawn transition that is replaced: its lines go, as its text does.
void replaced_transition() {
  size_t& at = state.transition_at[depth_place()];
  if (at <= state.trace.used && state.trace.dropped_lines == 0)
    state.trace.used = state.trace.line_start = at;
  at = k_none;
  add("transition replaced (1 in 10): the drawn one is not used");
  ++state.depth;
}

void cut_line(int32_t limit, std::string_view text) {
  ShortString kept = cut_to(ShortString(text), limit);
  add("cut at ", limit, " characters: ", Quoted{kept.view()});
}

// The text goes out through the real standard output, whatever the run's
// own output does.
void write_out(Run& run, TextBuffer* buffer) {
  if (state.diverted)
    divert_console(run, state.standard_output.capture,
                   state.standard_output.context);
  write_lines(run, buffer);
  if (state.diverted) divert_console(run, discard, nullptr);
}

// Writes the sentence gathered so far on one line, then its trace.
void write_sentence_trace(Run& run) {
  if (state.sentence.used == 0 && state.trace.used == 0) return;
  while (state.sentence.used > 0 &&
         state.sentence.bytes[state.sentence.used - 1] == ' ')
    --state.sentence.used;
  // A line that starts with a blank is a derivation line: such a sentence
  // is written in quotes.
  TextBuffer& sentence = state.sentence;
  if (sentence.used > 0 && sentence.bytes[0] == ' ' &&
      sentence.used + 2 < sentence.capacity) {
    std::memmove(sentence.bytes + 1, sentence.bytes, sentence.used);
    sentence.bytes[0] = sentence.bytes[++sentence.used] = '"';
    ++sentence.used;
  }
  state.sentence.line_start = state.sentence.used;
  end_line(&state.sentence);
  write_out(run, &state.sentence);
  write_out(run, &state.trace);
  std::fill(std::begin(state.transition_at), std::end(state.transition_at),
            k_none);
  topic_lines_written();
  state.depth = 1;
  state.assignment_open = false;
  state.in_fallback = false;
}

void trace_sink(Run& run, std::string_view piece) {
  // A piece is cut at 255 where it is made: it leaves at once, whole.
  if (piece.size() > ShortString::k_max_length)
    cut_line(ShortString::k_max_length, part_of(piece, 0, piece.size() - 1));
  put(&state.sentence, piece);
  state.sentence.line_start = state.sentence.used;
  state.inner_sink(run, piece);
}

std::string_view stored_text(const unsigned char* record) {
  return std::string_view(reinterpret_cast<const char*>(record + 1), record[0]);
}

void template_line(Run& run, int k) {
  const StructureTable& table = run.set->structures.table;
  const LoadIndex& index = load_index();
  int stored = table.template_line[k];
  Quoted header{
      stored_text(table.structure_store + table.stored_lines[stored].position)};
  if (stored < index.structure_count)
    add("template ", static_cast<int32_t>(k), ' ', header, " (",
        FileLine{state.structure_file.view(), index.structure_line[stored]},
        ')');
  else
    add("template ", static_cast<int32_t>(k), ' ', header);
}

void draw_line(Run&, const ToolEvent& event) {
  if (event.number == static_cast<int32_t>(WordCategory::Transitions))
    state.transition_at[depth_place()] = state.trace.used;
  if (skip_line(&state.trace)) return;  // before the word's line is looked up
  std::string_view name =
      category_report_name(static_cast<WordCategory>(event.number));
  if (event.record == nullptr) {
    add(name, " holds no words: ", Quoted{event.text});
    return;
  }
  add(name, ' ', Quoted{event.text}, " (",
      FileLine{state.word_file.view(), word_line_of(event.record)}, ')');
}

// The value of an assignment, put after its keyword on the line above its
// draws.
void put_value(std::string_view value) {
  if (!state.assignment_open || state.trace.dropping) return;
  size_t extra = value.size() + 6;  // " -> " and the quotes
  if (extra > state.trace.capacity - state.trace.used) return;
  char* at = state.trace.bytes + state.assignment_end;
  std::memmove(at + extra, at, state.trace.used - state.assignment_end);
  std::memcpy(at, " -> \"", 5);
  std::memcpy(at + 5, value.data(), value.size());
  at[extra - 1] = '"';
  state.trace.used += extra;
  state.trace.line_start = state.trace.used;
}

void listen(Run& run, const ToolEvent& event) {
  if (state.in_fallback && !event.is(SentenceEvent::FallbackDrawn)) return;
  switch (event.kind) {
    case tool_event_type(SentenceEvent::Choice):
      write_sentence_trace(run);
      if (event.detail == static_cast<int32_t>(SentenceKind::Template))
        template_line(run, event.number);
      else if (event.detail == static_cast<int32_t>(SentenceKind::Outburst))
        add("outburst (choice ", event.number, ')');
      break;
    case tool_event_type(SentenceEvent::BuiltinPattern):
      // Numbered as DO= reaches it: pattern p is choice T + 3 + p.
      add("built-in pattern ", event.number + 1, " (choice ",
          run.set->structures.table.template_count + k_outburst_choices + 1 +
              event.number,
          ')');
      break;
    case tool_event_type(SentenceEvent::AssignmentStart): {
      const StructureTable& table = run.set->structures.table;
      Quoted line{stored_text(table.structure_store +
                              table.stored_lines[event.line].position)};
      int32_t dropped = state.trace.dropped_lines;
      if (event.number >= 0)
        add(line.text);
      else
        add(line.text, " (assigns nothing: its draws are lost)");
      state.assignment_open =
          event.number >= 0 && state.trace.dropped_lines == dropped;
      state.assignment_end = state.trace.used - 1;
      state.in_fallback = event.detail >= 0;
      ++state.depth;
      break;
    }
    case tool_event_type(SentenceEvent::FallbackDrawn):
      state.in_fallback = false;
      break;
    case tool_event_type(SentenceEvent::AssignmentDone): {
      ShortString kept = cut_to(ShortString(event.text), k_variable_length);
      if (kept.view().size() < event.text.size())
        cut_line(k_variable_length, event.text);
      put_value(kept.view());
      state.assignment_open = false;
      --state.depth;
      break;
    }
    case tool_event_type(DrawEvent::Word):
      draw_line(run, event);
      break;
    case tool_event_type(DrawEvent::SlotCodeStart):
      add("slot code ", k_producers[event.number].code, " (",
          k_producers[event.number].keyword, ')');
      ++state.depth;
      break;
    case tool_event_type(DrawEvent::SlotCodeDone):
      --state.depth;
      break;
    case tool_event_type(DrawEvent::NestingBound):
      add("slot code ", k_producers[event.number].code, " (",
          k_producers[event.number].keyword, ") not expanded: nesting bound");
      break;
    case tool_event_type(DrawEvent::TextCut):
    case tool_event_type(SentenceEvent::TextCut):
      cut_line(event.number, event.text);
      break;
    case tool_event_type(DrawEvent::TransitionReplaced):
      replaced_transition();
      break;
    case tool_event_type(DrawEvent::TransitionKept):
      add("kept ", Quoted{event.text});
      --state.depth;
      break;
    case tool_event_type(FormsEvent::TopicStart):
      topic_lines_start(state.trace, state.depth);
      break;
    case tool_event_type(FormsEvent::TopicDone):
      topic_lines_done(state.trace, event.text);
      break;
    case tool_event_type(FormsEvent::TopicReused):
      reused_topic(event.text);
      break;
    case tool_event_type(FormsEvent::Rule):
      add(k_rule_names[event.number], " of ", Quoted{event.text}, ": ",
          Quoted{event.text2});
      break;
    default:
      break;
  }
}

}  // namespace

void start_trace(Run& run) {
  // Made in place: the record holds its own buffers, too large for a copy
  // on the stack.
  new (&state) TraceState;
  std::memset(state.blanks, ' ', sizeof state.blanks);
  std::fill(std::begin(state.transition_at), std::end(state.transition_at),
            k_none);
  init_topic_lines();
  start_load_index(run, listen);
  state.word_file = file_name_part(load_index().word_path);
  state.structure_file = file_name_part(load_index().structure_path);
  state.inner_sink = sentence_sink(run);
  set_sentence_sink(run, trace_sink);
}

void begin_traced_output(Run& run) {
  state.standard_output = divert_console(run, discard, nullptr);
  state.diverted = true;
}

void finish_trace(Run& run) {
  write_sentence_trace(run);
  if (state.diverted)
    divert_console(run, state.standard_output.capture,
                   state.standard_output.context);
  state.diverted = false;
}
