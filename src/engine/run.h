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
// Told of each event with the run that reports it.
using ToolListener = void (*)(Run& run, const ToolEvent& event);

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
  ToolListener tool_listener = nullptr;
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
