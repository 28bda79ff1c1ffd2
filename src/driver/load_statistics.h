// The load statistics of the information run: loads the structure file and
// writes the number of structures and the two memory figures.
#pragma once

// Through write_line: an empty line; "Structures: " and the template count
// right-aligned in 8; an empty line; "MemFree: " and the arena's free bytes
// right-aligned in 11; "MemUsed: " and the free bytes at start minus those
// now, right-aligned in 11; two empty lines. Loading the structure file
// comes first and ends the run, with its message, when the file is
// missing or memory is short: false then, and nothing more written.
struct Run;

bool report_load_statistics(Run& run);
