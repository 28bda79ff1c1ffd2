// FOLLOW: VERIFY and SAMPLES of both data files, then the same again each
// time either file is saved, until the program is interrupted (Ctrl-C
// ends it as it ends any run: the terminal's mode put back, the status of
// a program stopped by SIGINT). When standard output is a terminal whose
// TERM moves the cursor, the screen is cleared before each round after the
// first, leaving the top row to the status line; otherwise an empty line
// stands between rounds.
// Every round puts the loaded data back to its start values, loads the
// files afresh and starts the sentences from the seed the first one had,
// so that an edit is seen with the same draws; SAMPLES is left out while a
// file is missing, which VERIFY has reported. A round ends with the line
// "Following WORDS and SENTENCES: a save of either checks them again;
// Ctrl-C ends." and standard output flushed.
#pragma once

#include <cstdint>

struct Run;

// Returns only when the files cannot be watched, or no longer: the exit
// code 1, after saying why on standard output and standard error.
int follow_data_files(Run& run, int32_t sample_count, bool traced);
