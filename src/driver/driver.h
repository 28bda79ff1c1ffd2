// The program's spine: module start values, the banner, the main sequence
// (settings, loading, reports, usage screen) and the generation run.
#pragma once

#include <cstdint>

#include "util/short_string.h"

// A run that counts sentences, paragraphs or words, or writes a document:
// every piece passes through count_piece on its way to the formatter.
struct CountState {
  bool document = false;
  int64_t words_left = 0;  // UNITS=WORDS: words still to write
  bool sentence_has_text = false;
  bool in_word = false;
  bool cut = false;  // the last word is in: the rest of the sentence goes
  // A piece cut after its last word, with its sentence end and closing
  // blank, and the room a piece has behind it.
  char cut_piece[ShortString::k_max_length + 2 + ShortString::k_block] = {};
};

// Runs the whole program and ends it through end_program; the result is
// there only for main's signature.
int run_program(int argc, char** argv);

// Gives every module its start values, the loaded data included.
void init_all_modules();

// Puts the vocabulary, the sentence modules and a fresh heap arena back to
// their start values, as before the first load.
void reset_loaded_data();

// The loads of a run, which turn a load's status into the run's messages.
// A missing file writes "Word file \"NAME\" not found!" (NAME upper-cased)
// and report_unreadable_file's line, under the name the user gave when it
// is the settings' word file, and returns false. A run-time error (a mask
// that is not a number, a failed open or read, a list that does not fit)
// ends the run with its code.
bool load_words(const ShortString& name, bool bad_masks_as_zero);
// The structure file with the settings' options: false after "",
// "\"NAME\" structure file missing!", "" and report_unreadable_file's line
// (under the settings' structure file as given), or after "Insufficient
// memory. [largest/32768]"; a run-time error ends the run.
bool load_structure_set(const ShortString& name);

// Forms the program name and the data directory from the program's path,
// then the default settings with the default data file names.
void set_default_settings(const ShortString& program_path);

// The generation run: header, colour, paragraphs of sentences until about
// line_target lines are written, two empty lines, colour 3. A run whose
// output asked to stop ends after the sentence under way.
void generate_text();

// Loads the structure file unless that has happened, ending the run with
// exit code 1 when it cannot be loaded. The structures are loaded late, as
// the first sentence or the information report needs them, so that a
// missing file's message comes after what the run wrote before.
void load_structures();
// Once the structures are loaded: a file with no template (empty, only
// comments, or no "-" header) would write nothing, so the run ends as for
// a missing file: "", "\"NAME\" structure file has no template!", "",
// the line "babblewright: NAME: no template: ..." on standard error when
// standard output is not a terminal, and exit code 1.
void require_a_template();

// What the driver derived from the program's path.
const ShortString& program_name();
const ShortString& data_directory();
int32_t mem_at_start();
