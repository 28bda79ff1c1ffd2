// Standard output as a byte stream.
//
// On a terminal every write is handed on at once; otherwise bytes gather in
// a large buffer that is written out when full, before a pause waits, and at
// the run's end. A failed write is run-time error 101 (platform/fatal.h),
// which ends the run: later writes go nowhere. A pipe is enlarged as far as
// the system allows, and the buffer is then written out in blocks that fill
// it. A failed allocation anywhere in the program is run-time error 203.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "engine/run.h"
#include "platform/console_buffer.h"

// Decides buffering from what standard output is. Makes sure descriptors 0
// to 2 are taken, so that no data file can ever be opened as standard
// output; a closed standard output then fails every write.
void init_console(Run& run);

void console_write(Run& run, const char* bytes, size_t n);

// As console_write, for bytes followed by room: REQUIRES the bytes up to
// bytes + n rounded up to a multiple of k_console_block to be readable.
// Short texts then go into the buffer as whole blocks, without a branch
// on their length.
void console_write_padded(Run& run, const char* bytes, size_t n);
void console_flush(Run& run);

// Bulk writes in place: console_room(run, n) returns where n bytes may be
// written (followed by k_console_block bytes that may be overwritten), and
// console_commit(run, end) hands on the bytes written up to end. Between the
// two no other console call may be made. REQUIRES: n + k_console_block is
// at most k_console_room.
constexpr size_t k_console_room = 1 << 16;
// Large enough that a redirected run makes few system calls; a pipe's
// block may take up to k_console_pipe_bytes.
constexpr size_t k_console_buffer_bytes = 1 << 18;
constexpr size_t k_console_pipe_bytes = 1 << 20;

char* console_room_slowly(Run& run, size_t n);
void console_commit_slowly(Run& run, const char* end);

inline char* console_room(Run& run, size_t n) {
  ConsoleBuffer& buffer = run.console;
  if (buffer.buffered && n + k_console_block <= buffer.limit - buffer.used)
      [[likely]]
    return buffer.bytes + buffer.used;
  return console_room_slowly(run, n);
}
inline void console_commit(Run& run, const char* end) {
  ConsoleBuffer& buffer = run.console;
  if (buffer.buffered) [[likely]] {
    buffer.used = static_cast<size_t>(end - buffer.bytes);
    return;
  }
  console_commit_slowly(run, end);
}

// Whether standard output is a terminal (as init_console found it).
bool console_is_terminal();

// The buffer of the process's standard output: the console bytes of the
// command line's run (k_console_buffer_bytes and a block).
char* standard_output_buffer();

// One line on standard error: "babblewright: " and the pieces, cut to fit
// 1 KiB. Never on standard output; errors are ignored.
void write_diagnostic(const Run& run,
                      std::initializer_list<std::string_view> pieces);
// Diverts the run's console writes (nullptr ends it). What was buffered is
// written out first. Returns the diversion it replaces, to put back.
ConsoleDiversion divert_console(Run& run, ConsoleCapture capture,
                                void* context);

// While set, each of the run's diagnostic lines goes to capture(context,
// bytes, n) instead of standard error; nullptr ends it.
void divert_diagnostics(Run& run, ConsoleCapture capture, void* context);

// Test hook: while set, console writes go to capture(context, bytes, n).
// nullptr ends it.
void capture_console_to_for_testing(Run& run, ConsoleCapture capture,
                                    void* context);

// A capture for divert_console that hands the bytes to standard error as
// they are; errors are ignored, as for diagnostics.
void write_to_standard_error(void* context, const char* bytes, size_t n);

// Between these two (or until divert_console) every console write of the
// run is dropped, at the cost of a buffered write (a document keeps the
// formatter's draws but not its text), while console_write_past_discard
// writes to standard output or the run's diversion at once.
void begin_console_discard(Run& run);
void end_console_discard(Run& run);
void console_write_past_discard(Run& run, const char* bytes, size_t n);
// From here on every console write and diagnostic line of the run is
// dropped, a discard's end and a diversion notwithstanding.
void close_console(Run& run);
// The run's console open again, as a fresh run has it.
void reopen_console(Run& run);
// The size of block that standard output takes best.
size_t console_block_bytes();
