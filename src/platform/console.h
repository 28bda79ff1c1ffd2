// Standard output as a byte stream.
//
// On a terminal every write is handed on at once; otherwise bytes gather in
// a large buffer that is written out when full, before a pause waits, and at
// exit. A failed write is run-time error 101.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "engine/run.h"
#include "platform/console_buffer.h"

// Decides buffering from what standard output is. Makes sure descriptors 0
// to 2 are taken, so that no data file can ever be opened as standard
// output; a closed standard output then fails every write.
void init_console();

void console_write(const char* bytes, size_t n);

// As console_write, for bytes followed by room: REQUIRES the bytes up to
// bytes + n rounded up to a multiple of k_console_block to be readable.
// Short texts then go into the buffer as whole blocks, without a branch
// on their length.
void console_write_padded(const char* bytes, size_t n);
void console_flush();

// Bulk writes in place: console_room(n) returns where n bytes may be
// written (followed by k_console_block bytes that may be overwritten), and
// console_commit(end) hands on the bytes written up to end. Between the
// two no other console call may be made. REQUIRES: n + k_console_block is
// at most k_console_room.
constexpr size_t k_console_room = 1 << 16;
// Large enough that a redirected run makes few system calls.
constexpr size_t k_console_buffer_bytes = 1 << 18;

inline ConsoleBuffer& console_buffer() { return current_run().console; }
char* console_room_slowly(size_t n);
void console_commit_slowly(const char* end);

inline char* console_room(ConsoleBuffer& buffer, size_t n) {
  if (buffer.buffered &&
      n + k_console_block <= k_console_buffer_bytes - buffer.used) [[likely]]
    return buffer.bytes + buffer.used;
  return console_room_slowly(n);
}
inline void console_commit(ConsoleBuffer& buffer, const char* end) {
  if (buffer.buffered) [[likely]] {
    buffer.used = static_cast<size_t>(end - buffer.bytes);
    return;
  }
  console_commit_slowly(end);
}
// The same for the run's own buffer; the forms above serve a caller that
// holds it already.
inline char* console_room(size_t n) {
  return console_room(console_buffer(), n);
}
inline void console_commit(const char* end) {
  console_commit(console_buffer(), end);
}

// Whether standard output is a terminal (as init_console found it).
bool console_is_terminal();

// The buffer of the process's standard output: the console bytes of the
// command line's run (k_console_buffer_bytes and a block).
char* standard_output_buffer();

// One line on standard error: "babblewright: " and the pieces, cut to fit
// 1 KiB. Never on standard output; errors are ignored.
void write_diagnostic(std::initializer_list<std::string_view> pieces);
// Diverts the run's console writes (nullptr ends it). What was buffered is
// written out first. Returns the diversion it replaces, to put back.
ConsoleDiversion divert_console(ConsoleCapture capture, void* context);

// While set, each of the run's diagnostic lines goes to capture(context,
// bytes, n) instead of standard error; nullptr ends it.
void divert_diagnostics(ConsoleCapture capture, void* context);

// Test hook: while set, console writes go to capture(context, bytes, n).
// nullptr ends it.
void capture_console_to_for_testing(ConsoleCapture capture, void* context);
