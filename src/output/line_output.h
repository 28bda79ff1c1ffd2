// Line output and the pause.
//
// write_text, write_bytes and write_line are the only writers of text to
// standard output (write_raw, for the colour sequences, the one other;
// the paragraph formatter puts its wrapped lines, with the bytes of
// line_end(), straight into the console's buffer). write_line ends the line
// with CR LF (LF alone with the option lf_line_ends) and counts it; every
// `pause_rate` lines the run pauses: the prompt "[PAUSE]" in its own colour, a
// wait for one key on the terminal (swallowed, like keys typed before the
// prompt), then the erase text CR, seven blanks, CR. Without a terminal the
// pause writes the same bytes but does not wait.
//
// State: the options (set once by the driver) and the lines since the
// last pause.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "util/settings.h"

struct Run;
#include "util/short_string.h"

struct LineOptions {
  bool lf_line_ends = false;
  int16_t pause_rate = 0;  // 0 for none
};
struct LineOutputState {
  LineOptions options;
  int16_t lines_since_pause = 0;
};

// The options of a run, from its settings.
LineOptions line_options_of(const Settings& s);

// The options back to their defaults, the count to 0.
void init_line_output(Run& run);
void set_line_options(Run& run, const LineOptions& options);

void write_text(Run& run, const ShortString& text);
// write_text of n bytes of text. REQUIRES: the bytes up to text + n rounded
// up to a multiple of ShortString::k_block are readable (a ShortString's
// characters, or a sentence piece).
void write_bytes(Run& run, const char* text, size_t n);
void write_line(Run& run, const ShortString& text);

// The line end in force: "\r\n" or "\n".
std::string_view line_end(const Run& run);
// Whether lines are counted for the pause. When they are not, a writer may
// put line ends in place itself (the bytes of line_end()); when they are,
// each line must end through write_line.
bool lines_pause(const Run& run);

// Bytes that are not text (colour sequences); never counted, never paused.
void write_raw(Run& run, const char* bytes, int n);

int lines_since_pause_for_testing(const Run& run);
