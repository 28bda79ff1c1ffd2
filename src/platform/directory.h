// Listing a directory: the names of the entries it holds.
#pragma once

#include "util/short_string.h"

// The names of the regular files in `directory` (after the case-insensitive
// lookup; empty means the current directory), in byte order, into names[0]
// to names[result - 1]. When there are more than `capacity`, the first
// `capacity` in byte order are kept. A name that does not fit a ShortString
// after the directory is left out. An unreadable or missing directory gives 0.
int list_regular_files(const ShortString& directory, ShortString* names,
                       int capacity);
