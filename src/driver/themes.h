// Themes: the data sets of the data directory, each a word file and a
// structure file of one name (NAME.dct beside NAME.sen, either in any letter
// case). THEME=NAME chooses one as FW=NAME FS=NAME would; THEMES lists them.
#pragma once

#include "util/short_string.h"

// Most data sets a listing shows; a data directory holds a handful.
constexpr int k_max_listed_files = 256;

// One block per data set of `directory`, in byte order of the names: a line
// with the name, the words stored and the templates loaded, then the first
// sentence line of one template (random_below(T) + 1, up to a few tries
// while it yields nothing), indented and wrapped at the width setting. Each
// set is loaded through the real loaders after the vocabulary, the
// sentence modules and the heap arena are put back to their start values,
// so no set leaves anything behind for the next. The sentence sink and the
// loaded data are left as the last set had them: end the run
// afterwards. A set whose files would stop a run (a word-file mask that is
// not a number) gets the line "NAME does not load: try VERIFY THEME=NAME"
// in place of its counts and sample, and the listing goes on.
void write_theme_list(const ShortString& directory);
