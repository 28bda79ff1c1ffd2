// The word file loader: reads the file in two passes into the word store.
#pragma once

#include "util/short_string.h"

// False only when the file does not exist (after writing "Word file
// \"NAME\" not found!"); true when it was read, whatever it held.
bool load_word_file(const ShortString& file_name, bool show_report);
