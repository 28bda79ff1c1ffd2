// Standard output as a byte stream.
//
// On a terminal every write is handed on at once; otherwise bytes gather in
// a large buffer that is written out when full, before a pause waits, and at
// exit. A failed write is run-time error 101. A pipe is enlarged as far as
// the system allows, and the buffer is then written out in blocks that fill
// it. A failed allocation anywhere in the program is run-time error 203.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

// Decides buffering from what standard output is. Makes sure descriptors 0
// to 2 are taken, so that no data file can ever be opened as standard
// output; a closed standard output then fails every write.
void init_console();

void console_write(const char* bytes, size_t n);

// As console_write, for bytes followed by room: REQUIRES the bytes up to
// bytes + n rounded up to a multiple of k_console_block to be readable.
// Short texts then go into the buffer as whole blocks, without a branch
// on their length.
constexpr size_t k_console_block = 32;
void console_write_padded(const char* bytes, size_t n);
void console_flush();

// Bulk writes in place: console_room(n) returns where n bytes may be
// written (followed by k_console_block bytes that may be overwritten), and
// console_commit(end) hands on the bytes written up to end. Between the
// two no other console call may be made. REQUIRES: n + k_console_block is
// at most k_console_room.
constexpr size_t k_console_room = 1 << 16;
// Large enough that a redirected run makes few system calls; a pipe's
// block may take up to k_console_pipe_bytes.
constexpr size_t k_console_buffer_bytes = 1 << 18;
constexpr size_t k_console_pipe_bytes = 1 << 20;

// The buffer's fill, here rather than in the .cc so that a room and a
// commit that write nothing out compile to a few instructions where the
// formatter makes them. Written only by the console.
struct ConsoleBuffer {
  bool buffered;  // neither a terminal nor captured, or discarding
  size_t used;
  size_t limit;  // written out when this full
  char* bytes;
};
extern ConsoleBuffer console_buffer;
char* console_room_slowly(size_t n);
void console_commit_slowly(const char* end);

inline char* console_room(size_t n) {
  if (console_buffer.buffered &&
      n + k_console_block <= console_buffer.limit - console_buffer.used)
      [[likely]]
    return console_buffer.bytes + console_buffer.used;
  return console_room_slowly(n);
}
inline void console_commit(const char* end) {
  if (console_buffer.buffered) [[likely]] {
    console_buffer.used = static_cast<size_t>(end - console_buffer.bytes);
    return;
  }
  console_commit_slowly(end);
}

// Whether standard output is a terminal (as init_console found it).
bool console_is_terminal();

// One line on standard error: "babblewright: " and the pieces, cut to fit
// 1 KiB. Never on standard output; errors are ignored.
void write_diagnostic(std::initializer_list<std::string_view> pieces);
using ConsoleCapture = void (*)(void* context, const char* bytes, size_t n);

// While a diversion is set, console writes go to capture(context, bytes,
// n) instead of standard output; nullptr ends it. What was buffered is
// written out first. Returns the diversion it replaces, to put back.
struct ConsoleDiversion {
  ConsoleCapture capture;
  void* context;
};
ConsoleDiversion divert_console(ConsoleCapture capture, void* context);

// Between these two (or until divert_console) every console write is
// dropped, at the cost of a
// buffered write (a document keeps the formatter's draws but not its
// text), while console_write_past_discard writes to standard output or its
// diversion at once.
void begin_console_discard();
void end_console_discard();
void console_write_past_discard(const char* bytes, size_t n);
// The size of block that standard output takes best.
size_t console_block_bytes();

// A capture for divert_console that hands the bytes to standard error as
// they are; errors are ignored, as for diagnostics.
void write_to_standard_error(void* context, const char* bytes, size_t n);

// Test hooks: while set, console writes (or each diagnostic line, instead
// of standard error) go to capture(context, bytes, n). nullptr ends it.
void capture_console_to_for_testing(ConsoleCapture capture, void* context);
void capture_diagnostics_to_for_testing(ConsoleCapture capture, void* context);
