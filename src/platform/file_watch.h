// Waiting for data files to be saved. The directories that hold the files
// are watched, not the files: an editor that saves by writing a new file
// and renaming it over the old one replaces the file, and a watch on the
// file itself would stay with the old one. An event counts when it names
// one of the files, letter case aside (the file lookup ignores it too); a
// file that is a symbolic link is also watched where it points.
//
// State: one watch at a time, with the names it waits for.
#pragma once

#include "util/short_string.h"

// Files one watch takes.
constexpr int k_max_watched_files = 4;

// Starts watching `files` (at most k_max_watched_files, each a path as the
// loaders open it); a file that does not exist yet is seen once it is
// made. Returns nullptr, or why not in the system's words, with
// *directory the directory that cannot be watched.
const char* start_file_watch(const ShortString* files, int count,
                             ShortString* directory);

// Waits until one of the files is written and closed, made, removed, or
// renamed into or out of its place, then until `quiet_milliseconds` pass
// with no further such event, so that a save made of several steps counts
// once. Returns nullptr then; or, when the wait cannot go on (a watched
// directory was moved or removed), why not. A signal that ends the
// program ends the wait with it.
const char* wait_for_file_change(int quiet_milliseconds);

void end_file_watch();
