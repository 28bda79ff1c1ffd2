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

enum class FileWait {
  Changed,   // one of the files was saved
  TimedOut,  // none was within the time given
  Ended,     // the wait cannot go on: *problem says why
};

// Waits until one of the files is written and closed, made, removed, or
// renamed into or out of its place, then until `quiet_milliseconds` pass
// with no further such event, so that a save made of several steps counts
// once; the events are used up. Waits at most `timeout_milliseconds` for
// the first event (-1: for as long as it takes). Ended when a watched
// directory was moved or removed, or the system failed. A signal that
// ends the program ends the wait with it.
FileWait wait_for_file_change(int quiet_milliseconds, int timeout_milliseconds,
                              const char** problem);

void end_file_watch();
