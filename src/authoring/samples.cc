#include "authoring/samples.h"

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

namespace {

struct SamplesState {
  ToolListener chained = nullptr;  // the load index's, and through it TRACE's
  int32_t bad_mask_line = 0;       // the first such mask's line, 0 for none
  ShortString bad_mask;
  bool traced = false;
  bool pending_blank = false;  // between two pieces of one sentence
  const SampleSink* sink = nullptr;
  std::string sentence;  // the sentence being joined for the sink
};
SamplesState state;

void listen(Run& run, const ToolEvent& event) {
  if (event.is(WordFileEvent::MaskInvalid) && state.bad_mask_line == 0) {
    state.bad_mask_line = event.line;
    state.bad_mask = ShortString(event.text);
  }
  if (state.chained != nullptr) state.chained(run, event);
}

// Every piece ends in one blank; the last one's is left off the line.
void write_piece(Run& run, std::string_view piece) {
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
int load_files(Run& run) {
  state.chained = run.tool_listener;
  run.tool_listener = listen;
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
  run.tool_listener = state.traced ? state.chained : nullptr;
  if (!loaded) return 1;
  const LoadIndex& index = load_index();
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
void write_template_head(Run& run, int k) {
  const StructureTable& table = run.set->structures.table;
  const LoadIndex& index = load_index();
  int stored = table.template_line[k];
  const unsigned char* record =
      table.structure_store + table.stored_lines[stored].position;
  ShortString header(reinterpret_cast<const char*>(record + 1), record[0]);
  ShortString title = trim(right_part(header, header.length() - 1));
  if (state.sink != nullptr) {
    state.sink->head(
        state.sink->context, k,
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

void write_sample(Run& run, int k) {
  int32_t before = pieces_passed(run);
  state.pending_blank = false;
  state.sentence.clear();
  produce_sentence(run, static_cast<int16_t>(k));
  if (state.traced) {
    finish_trace(run);  // this sentence's trace, before the next head
    return;
  }
  if (state.sink != nullptr) {
    state.sink->sentence(state.sink->context, state.sentence);
    return;
  }
  if (pieces_passed(run) == before)
    write_line(run, "  (writes nothing)");
  else
    write_line(run, "");
}

}  // namespace

int write_samples(Run& run, int32_t count, bool traced,
                  const SampleSink* sink) {
  state = SamplesState();
  state.traced = traced;
  state.sink = sink;
  set_sentence_sink(run, write_piece);
  if (traced)
    start_trace(run);
  else
    start_load_index(run, nullptr);
  int problem = load_files(run);
  if (problem != 0) return problem;
  int templates = run.set->structures.table.template_count;
  if (sink != nullptr) {
    for (int k = 1; k <= templates; ++k) {
      write_template_head(run, k);
      for (int32_t i = 0; i < count; ++i) write_sample(run, k);
    }
    return 0;
  }
  write_text(run, "Samples of ");
  write_text(run, load_index().structure_path);
  write_line(run, ": " + number_to_text(templates) +
                      (templates == 1 ? " template, " : " templates, ") +
                      number_to_text(count) +
                      (count == 1 ? " sentence each" : " sentences each"));
  write_line(run, "");
  for (int k = 1; k <= templates && !run.stop_requested; ++k) {
    write_template_head(run, k);
    for (int32_t i = 0; i < count; ++i) write_sample(run, k);
    write_line(run, "");
  }
  return 0;
}
