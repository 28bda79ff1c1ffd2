// The engine's two objects. A LoadedSet is everything loading makes: the
// word store, the structure table and the heap arena they live in; it is
// filled once and then only read, by any number of runs at a time. A Run
// is everything one generation changes: the random sequence, the topic
// noun and catchphrase, sentence and paragraph state, layout and line
// options, the document, the output buffer, the settings and the listener.
//
// The core's functions reach the run they serve through current_run(): a
// run is bound to the thread that makes it (RunBinding), so that two
// threads never share one; its set and its random sequence are kept in the
// thread beside it (current_set(), current_random()). Only the loaders
// write a set, through the run's `loading`, while nothing else reads it.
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

struct ToolEvent;
// A tool's listener and the record of the call it serves.
struct ToolListener {
  void (*listen)(void* context, const ToolEvent& event) = nullptr;
  void* context = nullptr;
};

// How the authoring tools load the files the settings name, as the run's
// owner (the command line, the library) loads them: each is false when its
// file cannot be loaded.
struct ToolLoads {
  bool (*word_file)(bool bad_masks_as_zero) = nullptr;
  bool (*structure_file)() = nullptr;
  // Everything loaded back to its start values, for a tool that loads again.
  void (*reset)() = nullptr;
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
  RandomState random;  // while the run is bound, current_random() holds it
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
  ShortString topic_noun;
  SentenceState sentence;
  CountState count;
  // Its output's receiver asked to stop: the generation loops end at the
  // next sentence, and what is written meanwhile goes nowhere.
  bool stop_requested = false;
};

// The run bound to this thread. Every thread starts bound to the command
// line's run, which reads and loads the command line's set.
// The program's own objects read it at a fixed offset from the thread
// pointer; a shared library's, through one load of that offset.
#ifdef BABBLEWRIGHT_TLS_IN_PROGRAM
#define BABBLEWRIGHT_TLS_MODEL "local-exec"
#else
#define BABBLEWRIGHT_TLS_MODEL "initial-exec"
#endif
[[gnu::tls_model(
    BABBLEWRIGHT_TLS_MODEL)]] extern constinit thread_local Run* t_current_run;
// The bound run's set, kept beside it: the draws read the set on every
// word, and one load less stands before each.
[[gnu::tls_model(
    BABBLEWRIGHT_TLS_MODEL)]] extern constinit thread_local const LoadedSet*
    t_current_set;

// The bound run's random sequence, held in the thread while the run is
// bound (the run keeps it while it is not): a draw reads and writes it at
// a fixed place, as over a dozen draws make one line.
[[gnu::tls_model(
    BABBLEWRIGHT_TLS_MODEL)]] extern constinit thread_local RandomState
    t_random;

inline Run& current_run() { return *t_current_run; }
inline const LoadedSet& current_set() { return *t_current_set; }
inline RandomState& current_random() { return t_random; }

// Binds a run, and the set it reads, to this thread for its lifetime and
// puts the ones before back after. REQUIRES: the run's set chosen.
class RunBinding {
 public:
  explicit RunBinding(Run* run)
      : run_(run),
        previous_(t_current_run),
        previous_set_(t_current_set),
        previous_random_(t_random) {
    t_current_run = run;
    t_current_set = run->set;
    t_random = run->random;
  }
  ~RunBinding() {
    run_->random = t_random;
    t_current_run = previous_;
    t_current_set = previous_set_;
    t_random = previous_random_;
  }
  RunBinding(const RunBinding&) = delete;
  RunBinding& operator=(const RunBinding&) = delete;

 private:
  Run* run_;
  Run* previous_;
  const LoadedSet* previous_set_;
  RandomState previous_random_;  // the sequence of the run bound before
};

// Every record of the bound run back to its start values, and its loading
// set emptied (empty_loading_set): what a fresh process has.
void start_run_records();
// The bound run's loading set back to empty, with a fresh heap arena, and
// the run's draw, topic and sentence records with it, as before a first
// load.
void empty_loading_set();

// The command line's set and run: the process's own, named in
// docs/architecture.md.
LoadedSet& command_line_set();
Run& command_line_run();
