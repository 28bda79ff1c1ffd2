// The engine's two objects. A LoadedSet is everything loading makes: the
// word store, the structure table and the heap arena they live in; it is
// filled once and then only read, by any number of runs at a time. A Run
// is everything one generation changes: the random sequence, the topic
// noun and catchphrase, sentence and paragraph state, layout and line
// options, the document, the output buffer, the settings and the listener.
//
// The core's functions are handed the run they serve (or the records of it
// they use), and read its set through run.set; a thread makes its own
// runs, so that two threads never share one. Only the loaders write a set,
// through the run's `loading`, while nothing else reads it.
#pragma once

#include "engine/generate.h"
#include "output/document.h"
#include "output/line_output.h"
#include "output/paragraph.h"
#include "platform/arena.h"
#include "platform/console_buffer.h"
#include "platform/fatal.h"
#include "structures/sentence.h"
#include "structures/structure_file.h"
#include "util/random_state.h"
#include "util/settings.h"
#include "util/short_string.h"
#include "vocabulary/word_draw_state.h"
#include "vocabulary/word_store.h"

struct Run;
struct ToolEvent;
// A tool's listener and the record of the call it serves, told of each
// event with the run that reports it.
struct ToolListener {
  void (*listen)(Run& run, void* context, const ToolEvent& event) = nullptr;
  void* context = nullptr;
};

// How the authoring tools load the files the settings name, as the run's
// owner (the command line, the library) loads them: each is false when its
// file cannot be loaded.
struct ToolLoads {
  bool (*word_file)(Run& run, bool bad_masks_as_zero) = nullptr;
  bool (*structure_file)(Run& run) = nullptr;
  // Everything loaded back to its start values, for a tool that loads again.
  void (*reset)(Run& run) = nullptr;
};
struct TraceCall;
struct SamplesCall;
struct VerifyCall;

struct LoadedSet {
  ArenaState arena;
  WordStore words;
  StructureFileState structures;
  bool multibyte_text;  // a loaded text holds a byte from 128 up
};

struct Run {
  const LoadedSet* set = nullptr;
  LoadedSet* loading = nullptr;  // the set being loaded, or nullptr
  Settings settings;
  RandomState random;
  ToolListener tool_listener;
  ToolLoads tool_loads;
  TraceCall* trace = nullptr;      // TRACE's record while it traces the run
  SamplesCall* samples = nullptr;  // SAMPLES' record while it samples
  VerifyCall* verify = nullptr;    // VERIFY's record while it checks
  ConsoleBuffer console;
  FatalState fatal;
  LineOutputState lines;
  ParagraphState paragraph;
  DocumentState document;
  WordDrawState draw;
  // The remembered noun phrase: a Nouns word after none, one or more
  // adjectives, each followed by a space. Written by produce_noun only.
  ShortString topic_noun;
  SentenceState sentence;
  CountState count;
  // Its output's receiver asked to stop: the generation loops end at the
  // next sentence, and what is written meanwhile goes nowhere.
  bool stop_requested = false;
  // The terminal's status line is the process's: the command line's run
  // alone draws on it, so a library's host never sees a spinner.
  bool shows_status_line = false;
};

// Every record of the run back to its start values, and its loading set
// emptied (empty_loading_set): what a fresh process has.
void start_run_records(Run& run);
// The run's loading set back to empty, with a fresh heap arena, and the
// run's draw, topic and sentence records with it, as before a first load.
void empty_loading_set(Run& run);

// The command line's set and run: the process's own, named in
// docs/architecture.md.
LoadedSet& command_line_set();
Run& command_line_run();
