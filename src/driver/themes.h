// Themes: data sets, each a word file and a structure file of one name
// (NAME.dct beside NAME.sen, either in any letter case), kept in the
// directories of BABBLEWRIGHT_PATH, in the user's data directory and in
// the program's data directory. THEME=NAME takes the first set of that
// name in this order, so a user's set hides a shipped one; THEMES lists
// every directory with its sets and says which are hidden.
#pragma once

#include <string_view>

#include "util/short_string.h"

struct Run;

// Most directories searched; entries of BABBLEWRIGHT_PATH past it are left
// out, and THEMES says so. A path list is typed by hand: a few entries.
constexpr int k_max_theme_directories = 64;

struct ThemeDirectories {
  ShortString names[k_max_theme_directories];  // each ending in one "/"
  int count = 0;
  // Entries of BABBLEWRIGHT_PATH not searched: past the limit, or too long
  // to hold a file name after them.
  int past_limit = 0;
  int too_long = 0;
  // XDG_DATA_HOME was set but is not an absolute path, so it was ignored.
  bool xdg_data_home_ignored = false;
};

// Why THEME= and bw_open_theme refuse `name`, or nullptr when it is a name
// they look up: a theme is a name in the searched directories, so a path
// (a separator, ".."), an empty name or a control character never opens
// anything.
const char* theme_name_problem(std::string_view name);

// The directories THEME= and THEMES search, in order, each once: every
// non-empty entry of `path_list` (colon-separated, as BABBLEWRIGHT_PATH
// is; a relative entry is taken from the current directory), then
// `xdg_data_home` + "/babblewright" when that is an absolute path, else
// `home` + "/.local/share/babblewright" when `home` is one, then
// `data_directory`.
ThemeDirectories theme_directories(std::string_view path_list,
                                   std::string_view xdg_data_home,
                                   std::string_view home,
                                   const ShortString& data_directory);

// The same with BABBLEWRIGHT_PATH, XDG_DATA_HOME and HOME as they are set.
ThemeDirectories theme_directories_from_environment(
    const ShortString& data_directory);

// THEME=NAME: the first of `directories` holding an entry of any kind
// named NAME.DCT or NAME.SEN (letter case aside) gives both files, as
// resolved: *word_file and *structure_file, so that a set that is broken
// there is reported as it is, never mended from a later directory. Returns
// the index of that directory, or -1 when none holds either or
// theme_name_problem refuses `name`.
int find_theme(const ThemeDirectories& directories, const ShortString& name,
               ShortString* word_file, ShortString* structure_file);

// For each directory in order, "Themes in DIR, chosen with THEME=name:",
// an empty line and one block per set, alphabetical whatever the letter
// case; or, for a directory that cannot be listed, the one line "Themes in
// DIR: REASON" (REASON in the system's words). A block ends with an empty
// line and is one of:
// - the name, the words stored and the templates loaded, then the first
//   sentence line of one template (random_below(T) + 1, up to a few tries
//   while it yields nothing), indented and wrapped at the width setting;
// - "NAME hidden by the one in DIR" when an earlier directory holds a set
//   of that name (nothing is loaded or drawn for it);
// - "NAME does not load: FILE: REASON" when a file of the set is missing or
//   is not a readable regular file;
// - "NAME does not load: try VERIFY THEME=NAME" when its word file would
//   stop a run (a mask that is not a number); the listing goes on.
// A directory without sets has the line "  (none)". Each set is loaded
// through the real loaders after the vocabulary, the sentence modules and
// the heap arena are put back to their start values, so no set leaves
// anything behind for the next. The sentence sink and the loaded data are
// left as the last set had them: end the run afterwards.
void write_theme_list(Run& run, const ThemeDirectories& directories);

// The notes on what the search leaves out (entries of BABBLEWRIGHT_PATH,
// an ignored XDG_DATA_HOME), one line each, into notes; returns how many.
constexpr int k_max_directory_notes = 3;
int directory_notes(const ThemeDirectories& directories,
                    ShortString notes[k_max_directory_notes]);

// The names of the sets in `directories` nearest to `name` (letter case
// aside, by edit distance, at most a third of the longer name's letters
// apart and never more than 3), nearest first, each once; returns how many.
constexpr int k_max_nearest_themes = 3;
int nearest_themes(const ThemeDirectories& directories, const ShortString& name,
                   ShortString nearest[k_max_nearest_themes]);

// THEME=NAME found no set: on standard error, "THEME=NAME: no such theme",
// the nearest names and THEMES, then the directory notes.
void report_missing_theme(Run& run, const ThemeDirectories& directories,
                          const ShortString& name);
