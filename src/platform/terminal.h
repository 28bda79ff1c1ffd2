// The controlling terminal, apart from standard output: the key wait of the
// pause and the drawing of the status line. Without a terminal the key wait
// reports a key at once and nothing is drawn.
#pragma once

#include <cstddef>

// Opens the controlling terminal if there is one and installs the handlers
// that, when the program is interrupted, put its mode back and, when
// standard output is a terminal, its colours.
void init_terminal();
bool terminal_available();
// Whether the status line may be drawn: a terminal that is not a dumb one
// (TERM unset or "dumb" cannot move the cursor).
bool terminal_can_draw();

// Switches the terminal to non-canonical, no-echo input (until
// restore_terminal_mode) and drops every byte typed so far.
void terminal_flush_input();

// True when a key is waiting. Waits up to a short moment for one, so that a
// caller polling in a loop does not spin.
bool terminal_key_waiting();

// Puts back the input mode the terminal had before the first flush.
void restore_terminal_mode();

// Writes bytes to the terminal (never to standard output); errors are
// ignored, the status line being a courtesy.
void terminal_write(const char* bytes, size_t n);

// Test hooks: use an open descriptor (the slave side of a pseudo-terminal)
// as the terminal, one that draws, or -1 for none.
void use_terminal_for_testing(int fd);
