#include "authoring/samples.h"

#include <new>
#include <string>

#include "authoring/load_index.h"
#include "authoring/trace.h"
#include "engine/run.h"
#include "output/line_output.h"
#include "platform/console.h"
#include "platform/fatal.h"
#include "structures/sentence.h"
#include "structures/structure_file.h"
#include "util/settings.h"
#include "util/text.h"
#include "util/tool_hook.h"
#include "vocabulary/word_file.h"
#include "vocabulary/word_store.h"

// One SAMPLES call's record.
struct SamplesCall {
  ToolListener chained;       // the load index's, and through it TRACE's
  int32_t bad_mask_line = 0;  // the first such mask's line, 0 for none
  ShortString bad_mask;
  bool traced = false;
  bool pending_blank = false;  // between two pieces of one sentence
  const SampleSink* sink = nullptr;
  std::string sentence;  // the sentence being joined for the sink
  LoadIndex index;
};

namespace {

void listen(Run& run, void* context, const ToolEvent& event) {
  SamplesCall& state = *static_cast<SamplesCall*>(context);
  if (event.is(WordFileEvent::MaskInvalid) && state.bad_mask_line == 0) {
    state.bad_mask_line = event.line;
    state.bad_mask = ShortString(event.text);
  }
  if (state.chained.listen != nullptr)
    state.chained.listen(run, state.chained.context, event);
}

// Every piece ends in one blank; the last one's is left off the line.
void write_piece(Run& run, std::string_view piece) {
  // A sentence sink takes no record: the samples' is the run's.
  SamplesCall& state = *run.samples;
  if (state.traced) return;  // TRACE writes the sentence itself
  bool blank_before = state.pending_blank;
  size_t end = piece.size();
  state.pending_blank = end > 0 && piece[end - 1] == ' ';
  std::string_view text(piece.data(), state.pending_blank ? end - 1 : end);
  if (state.sink != nullptr) {
    if (blank_before) state.sentence += ' ';
    state.sentence.append(text);
    return;
  }
  if (blank_before) write_text(run, " ");
  write_bytes(run, text.data(), text.size());
}

void report(Run& run, const ShortString& message) {
  write_line(run, message);
  if (!console_is_terminal()) write_diagnostic(run, {message.view()});
}

// Both files loaded as a run loads them, the index listening for the
// file lines (and TRACE, when asked, for the derivations); a mask that is
// not a number is noted instead of ending the run, so that FOLLOW goes
// on. A ":DO-n" line would make every sample template n: DO=0 undoes it.
int load_files(Run& run, SamplesCall& state) {
  state.chained = run.tool_listener;
  run.tool_listener = ToolListener{listen, &state};
  Settings& s = run.settings;
  bool loaded = load_word_file_for_tool(run, true);
  if (loaded) {
    bool do_given = s.do_given;
    int32_t do_choice = s.do_choice;
    s.do_given = true;
    s.do_choice = 0;
    loaded = load_structure_file_for_tool(run);
    s.do_given = do_given;
    s.do_choice = do_choice;
  }
  run.tool_listener = state.traced ? state.chained : ToolListener{};
  if (!loaded) return 1;
  const LoadIndex& index = state.index;
  if (state.bad_mask_line > 0) {
    report(run, index.word_path + ":" + number_to_text(state.bad_mask_line) +
                    ": mask \"" + state.bad_mask +
                    "\" is not a number, so a run stops there (exit code 106)");
    return static_cast<int>(RuntimeError::InvalidNumericFormat);
  }
  if (run.set->structures.table.template_count == 0) {
    report(
        run,
        index.structure_path +
            ": no template: a template starts with a line that begins with -");
    return 1;
  }
  if (!has_drawable_word(run.set->words)) {
    report(run,
           index.word_path +
               ": no word: a word line is a mask and a word, as \"1 teapot\"");
    return 1;
  }
  return 0;
}

// "FILE:LINE: template K: TITLE", as far as each part is known; written
// in parts, as a long path and a long title make more than one text holds.
void write_template_head(Run& run, const SamplesCall& state, int k) {
  const StructureTable& table = run.set->structures.table;
  const LoadIndex& index = state.index;
  int stored = table.template_line[k];
  const unsigned char* record =
      table.structure_store + table.stored_lines[stored].position;
  ShortString header(reinterpret_cast<const char*>(record + 1), record[0]);
  ShortString title = trim(right_part(header, header.length() - 1));
  if (state.sink != nullptr) {
    state.sink->head(
        run, state.sink->context, k,
        stored < index.structure_count ? index.structure_line[stored] : 0,
        title.view());
    return;
  }
  write_text(run, index.structure_path);
  if (stored < index.structure_count)
    write_text(run, ":" + number_to_text(index.structure_line[stored]));
  write_text(run, ": template " + number_to_text(k));
  if (!title.empty()) {
    write_text(run, ": ");
    write_text(run, title);
  }
  write_line(run, "");
}

void write_sample(Run& run, SamplesCall& state, int k) {
  int32_t before = pieces_passed(run);
  state.pending_blank = false;
  state.sentence.clear();
  produce_sentence(run, static_cast<int16_t>(k));
  if (state.traced) {
    finish_trace(run);  // this sentence's trace, before the next head
    return;
  }
  if (state.sink != nullptr) {
    state.sink->sentence(run, state.sink->context, state.sentence);
    return;
  }
  if (pieces_passed(run) == before)
    write_line(run, "  (writes nothing)");
  else
    write_line(run, "");
}

// A call's body, on its record.
int write_samples(Run& run, SamplesCall& state, int32_t count) {
  int problem = load_files(run, state);
  if (problem != 0) return problem;
  int templates = run.set->structures.table.template_count;
  if (state.sink != nullptr) {
    for (int k = 1; k <= templates; ++k) {
      write_template_head(run, state, k);
      for (int32_t i = 0; i < count; ++i) write_sample(run, state, k);
    }
    return 0;
  }
  write_text(run, "Samples of ");
  write_text(run, state.index.structure_path);
  write_line(run, ": " + number_to_text(templates) +
                      (templates == 1 ? " template, " : " templates, ") +
                      number_to_text(count) +
                      (count == 1 ? " sentence each" : " sentences each"));
  write_line(run, "");
  for (int k = 1; k <= templates && !run.stop_requested; ++k) {
    write_template_head(run, state, k);
    for (int32_t i = 0; i < count; ++i) write_sample(run, state, k);
    write_line(run, "");
  }
  return 0;
}

}  // namespace

int write_samples(Run& run, int32_t count, bool traced, const SampleSink* sink,
                  const TraceSink* trace_sink) {
  // On the heap: the record holds the load index, too large for the stack.
  auto* state = new (std::nothrow) SamplesCall;
  if (state == nullptr) {
    report_runtime_error(run, RuntimeError::HeapOverflow);
    return static_cast<int>(RuntimeError::HeapOverflow);
  }
  state->traced = traced;
  state->sink = sink;
  // Held by the run while the call samples: a run ended in the middle
  // leaves it to the next call to free.
  delete run.samples;
  run.samples = state;
  set_sentence_sink(run, write_piece);
  // The trace wraps the samples' own sentence sink.
  bool ready = true;
  if (traced)
    ready =
        start_trace(run, trace_sink != nullptr ? *trace_sink : trace_printer(),
                    &state->index);
  else
    start_load_index(run, &state->index);
  if (!ready) report_runtime_error(run, RuntimeError::HeapOverflow);
  int code = ready ? write_samples(run, *state, count)
                   : static_cast<int>(RuntimeError::HeapOverflow);
  end_trace(run);
  run.samples = nullptr;
  run.tool_listener = {};
  delete state;
  return code;
}
