// The program's view of the system: the clock, its own path, and finding
// and opening data files.
#pragma once

#include <cstdint>

#include "util/short_string.h"

struct LocalTime {
  int hour;
  int minute;
  int second;
  int hundredths;
};
LocalTime local_time();

// The full path of the running program file, or argv0 when it cannot be
// found.
ShortString own_program_path(const char* argv0);

// The path under which `name` is opened: the exact spelling when it exists,
// else each component matched without regard to letter case (the first
// match in byte order wins), backslashes counting as "/". A name with no
// match comes back unchanged.
ShortString resolve_file_name(const ShortString& name);

// True when the name resolves to a regular file that opens for reading.
bool file_exists(const ShortString& name);
// The same, with *found the path the name resolved to, so that the file
// can be opened without a second lookup.
bool find_file(const ShortString& name, ShortString* found);

// True when `name` names a directory (after the case-insensitive lookup).
bool directory_exists(const ShortString& name);
