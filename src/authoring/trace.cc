#include "authoring/trace.h"

#include <string>
#include <vector>

#include "authoring/load_index.h"
#include "platform/console.h"
#include "structures/sentence.h"
#include "structures/structure_file.h"
#include "util/tool_hook.h"
#include "vocabulary/producers.h"
#include "vocabulary/word_store.h"

namespace {

constexpr const char* k_rule_names[] = {"plural", "-s form", "-ing form",
                                        "-ness form", "-ly form"};

struct TraceState {
  SentenceSink inner_sink = nullptr;
  ConsoleDiversion standard_output = {nullptr, nullptr};
  bool diverted = false;
  std::string sentence;             // the pieces of the sentence so far
  std::vector<std::string> lines;   // its trace, indented
  int depth = 1;                    // indentation of the next trace line
  int assignment_line = -1;         // the line that waits for its value
  bool in_fallback = false;         // the discarded draw of a colon line
};
TraceState state;

void discard(void*, const char*, size_t) {}

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

std::string file_name_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void add(const std::string& text) {
  state.lines.push_back(std::string(2 * static_cast<size_t>(state.depth), ' ') +
                        text);
}

void write_out(const std::string& text) {
  if (state.diverted) divert_console(state.standard_output.capture,
                                     state.standard_output.context);
  console_write(text.data(), text.size());
  console_write("\r\n", 2);
  if (state.diverted) divert_console(discard, nullptr);
}

// Writes the sentence gathered so far, then its trace.
void write_sentence_trace() {
  if (state.sentence.empty() && state.lines.empty()) return;
  while (!state.sentence.empty() && state.sentence.back() == ' ')
    state.sentence.pop_back();
  write_out(state.sentence);
  for (const std::string& line : state.lines) write_out(line);
  state.sentence.clear();
  state.lines.clear();
  state.depth = 1;
  state.assignment_line = -1;
  state.in_fallback = false;
}

void trace_sink(const ShortString& piece) {
  state.sentence += piece.view();
  state.inner_sink(piece);
}

std::string keyword_of(int producer) {
  return std::string(k_producers[producer].keyword);
}

void template_line(int k) {
  const StructureTable& table = structure_table();
  const LoadIndex& index = load_index();
  int stored = table.template_line[k];
  const unsigned char* header =
      table.structure_store + table.stored_lines[stored].position;
  std::string where;
  if (stored < static_cast<int>(index.structure_line.size()))
    where = " (" + file_name_of(index.structure_path) + ":" +
            std::to_string(index.structure_line[stored]) + ")";
  add("template " + std::to_string(k) + " " +
      quoted(std::string_view(reinterpret_cast<const char*>(header + 1),
                              header[0])) +
      where);
}

void draw_line(const ToolEvent& event) {
  std::string name = category_report_name(static_cast<WordCategory>(event.number));
  if (event.word == nullptr) {
    add(name + " holds no words: " + quoted(event.text));
    return;
  }
  add(name + " " + quoted(event.text) + " (" +
      file_name_of(load_index().word_path) + ":" +
      std::to_string(word_line_of(event.word)) + ")");
}

void listen(const ToolEvent& event) {
  if (state.in_fallback && event.kind != ToolEventKind::FallbackDrawn) return;
  switch (event.kind) {
    case ToolEventKind::SentenceChoice:
      write_sentence_trace();
      if (event.detail == static_cast<int32_t>(SentenceKind::Template))
        template_line(event.number);
      else if (event.detail == static_cast<int32_t>(SentenceKind::Outburst))
        add("outburst (choice " + std::to_string(event.number) + ")");
      break;
    case ToolEventKind::BuiltinPattern:
      add("built-in pattern " + std::to_string(event.number));
      break;
    case ToolEventKind::AssignmentStart: {
      std::string variable =
          event.number >= 0 ? std::string(1, k_variable_chars[event.number])
                            : std::string("(no variable)");
      add(variable + " = " +
          (event.detail >= 0 ? keyword_of(event.detail)
                             : std::string("a word of a random category")));
      state.assignment_line = static_cast<int>(state.lines.size()) - 1;
      state.in_fallback = event.detail >= 0;
      ++state.depth;
      break;
    }
    case ToolEventKind::FallbackDrawn:
      state.in_fallback = false;
      break;
    case ToolEventKind::AssignmentDone:
      if (state.assignment_line >= 0)
        state.lines[static_cast<size_t>(state.assignment_line)] +=
            ": " + quoted(event.text);
      state.assignment_line = -1;
      --state.depth;
      break;
    case ToolEventKind::Draw:
      draw_line(event);
      break;
    case ToolEventKind::SlotCodeStart:
      add(std::string("slot code ") + k_producers[event.number].code + " (" +
          keyword_of(event.number) + ")");
      ++state.depth;
      break;
    case ToolEventKind::SlotCodeDone:
      --state.depth;
      break;
    case ToolEventKind::NestingBound:
      add(std::string("slot code ") + k_producers[event.number].code + " (" +
          keyword_of(event.number) + ") not expanded: nesting bound");
      break;
    case ToolEventKind::Rule:
      add(std::string(k_rule_names[event.number]) + " of " +
          quoted(event.text) + ": " + quoted(event.text2));
      break;
    default:
      break;
  }
}

}  // namespace

void start_trace() {
  state = TraceState();
  start_load_index(listen);
  state.inner_sink = sentence_sink;
  set_sentence_sink(trace_sink);
}

void begin_traced_output() {
  state.standard_output = divert_console(discard, nullptr);
  state.diverted = true;
}

void finish_trace() {
  write_sentence_trace();
  if (state.diverted)
    divert_console(state.standard_output.capture, state.standard_output.context);
  state.diverted = false;
}
