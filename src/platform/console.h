// Standard output as a byte stream.
//
// On a terminal every write is handed on at once; otherwise bytes gather in
// a large buffer that is written out when full, before a pause waits, and at
// exit. A failed write is run-time error 101.
#pragma once

#include <cstddef>
#include <string>

// Decides buffering from what standard output is. Makes sure descriptors 0
// to 2 are taken, so that no data file can ever be opened as standard
// output; a closed standard output then fails every write.
void init_console();

void console_write(const char* bytes, size_t n);
void console_flush();
bool console_is_terminal();

// Test hook: while set, console writes append to *capture instead of going
// to standard output. nullptr ends the capture.
void capture_console_for_testing(std::string* capture);
