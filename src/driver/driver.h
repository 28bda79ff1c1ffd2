// The program's spine: module start values, the banner, the main sequence
// (settings, loading, reports, usage screen) and the generation run.
#pragma once

#include <cstdint>

#include "platform/fatal.h"
#include "util/short_string.h"

// Runs the whole program and returns how the process is to end (main hands
// it to end_process); standard output is flushed by then.
ProgramEnd run_program(int argc, char** argv);

// Gives every module its start values, the loaded data included.
void init_all_modules(Run& run);

// Puts the vocabulary, the sentence modules and a fresh heap arena back to
// their start values, as before the first load.
void reset_loaded_data(Run& run);

// The loads of a run, which turn a load's status into the run's messages.
// A missing file writes "Word file \"NAME\" not found!" (NAME upper-cased)
// and report_unreadable_file's line, under the name the user gave when it
// is the settings' word file, and returns false. A run-time error (a mask
// that is not a number, a failed open or read, a list that does not fit)
// ends the run with its code (report_runtime_error) and returns false.
bool load_words(Run& run, const ShortString& name, bool bad_masks_as_zero);
// The structure file with the settings' options: false after "",
// "\"NAME\" structure file missing!", "" and report_unreadable_file's line
// (under the settings' structure file as given), or after "Insufficient
// memory. [largest/32768]"; a run-time error ends the run, and false.
bool load_structure_set(Run& run, const ShortString& name);

// Forms the program name and the data directory from the program's path,
// then the default settings with the default data file names.
void set_default_settings(Run& run, const ShortString& program_path);

// Exit codes of the runs the options stop: a parameter refused (its
// warning says why), and an exact count the templates could not reach.
constexpr int k_exit_refused = 64;
constexpr int k_exit_count_not_reached = 65;

// The command line's generation run (engine/generate.h), its structures
// loaded as the first sentence needs them; a missing file or one with no
// template ends the run there (and false). False also when a run of an exact
// count or a document stopped short of its count, because the templates write
// nothing (said on standard error).
bool generate_text(Run& run);

// Loads the structure file unless that has happened; when it cannot be
// loaded, ends the run with exit code 1 and returns false. The structures are
// loaded late, as the first sentence or the information report needs them, so
// that a missing file's message comes after what the run wrote before.
bool load_structures(Run& run);
// Once the structures are loaded: a file with no template (empty, only
// comments, or no "-" header) would write nothing, so the run ends as for
// a missing file: "", "\"NAME\" structure file has no template!", "",
// the line "babblewright: NAME: no template: ..." on standard error when
// standard output is not a terminal, and exit code 1 (end_run); false then.
bool require_a_template(Run& run);
// Once the words are loaded: a file with no word in any category would
// write placeholders only, so the run ends as for a missing word file:
// "Word file \"NAME\" has no word!", the line "babblewright: NAME: no
// word: ..." on standard error when standard output is not a terminal,
// and exit code 1 (end_run); false then.
//
// Both name the encoding instead when the file is UTF-16 (which reads as
// no template, or as garbled words): "Word file \"NAME\" is UTF-16
// (little-endian): save it as UTF-8!", or for the structure file between
// empty lines "\"NAME\" structure file is UTF-16 (little-endian): ...".
bool require_a_word(Run& run);

// What the driver derived from the program's path.
const ShortString& program_name();
const ShortString& data_directory();
int32_t mem_at_start();
