// Line output and the pause.
//
// write_text, write_bytes and write_line are the only writers of text
// to standard output (write_raw, for the colour sequences, the one other).
// write_line ends the line with CR LF (LF alone with the setting
// lf_line_ends) and counts it; every `pause_rate` lines (from settings) the
// run pauses: the prompt "[PAUSE]" in its own colour, a wait for one key on
// the terminal (swallowed, like keys typed before the prompt), then the
// erase text CR, seven blanks, CR. Without a terminal the pause writes the same bytes but does not wait.
#pragma once

#include <cstddef>

#include "util/short_string.h"

void init_line_output();

void write_text(const ShortString& text);
// write_text of n bytes of text. REQUIRES: the bytes up to text + n rounded
// up to a multiple of ShortString::k_block are readable (a ShortString's
// characters, or a sentence piece).
void write_bytes(const char* text, size_t n);
void write_line(const ShortString& text);

// Bytes that are not text (colour sequences); never counted, never paused.
void write_raw(const char* bytes, int n);

int lines_since_pause_for_testing();
