// The words report of the information run.
#pragma once

// Sixteen lines through write_line, each 20 characters wide while the
// numbers have at most 6 digits: "Words loaded: " and total_words
// right-aligned in 6, twenty tildes, then per category in bit order its
// report name and ":" left-aligned in 14 and its word_count (the first
// pass's count) right-aligned in 6. A wider number is not cut.
struct Run;

void write_word_report(Run& run);
