// The program's view of the system: the clock, its own path, and finding
// and opening data files.
#pragma once

#include <cstdint>

#include "util/short_string.h"

struct Run;

struct LocalTime {
  int hour;
  int minute;
  int second;
  int hundredths;
};
LocalTime local_time();

// A seed from the system's random source, so that calls made within the
// same clock tick differ; the clock's seed when the source fails.
uint32_t system_random_seed();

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

// Why the name cannot be read as a data file, in the system's words ("No
// such file or directory", "Permission denied", "Is a directory"), or
// nullptr when it can.
const char* file_problem(const ShortString& name);

// For a data file that was not found: when standard output is not a
// terminal (so the message on it may be unseen), the line
// "babblewright: SHOWN: REASON" on standard error, SHOWN being the name as
// the user gave it and REASON file_problem of `name`.
void report_unreadable_file(const Run& run, const ShortString& shown_name,
                            const ShortString& name);

// True when `name` names a directory (after the case-insensitive lookup).
bool directory_exists(const ShortString& name);
