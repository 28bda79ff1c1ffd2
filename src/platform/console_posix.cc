#include "platform/console.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/fatal.h"

namespace {

constexpr size_t k_buffer_bytes = k_console_buffer_bytes;
// Dropped bytes need no system call: a small buffer stays in the cache.
constexpr size_t k_discard_bytes = 1 << 16;

// Standard output is the process's: its buffer serves the one run that
// writes there undiverted (the command line's).
struct ConsoleState {
  bool is_terminal = false;
  // The run that writes to standard output undiverted: the one that a
  // failed allocation, which no caller hands a run, ends.
  Run* owner = nullptr;
  size_t block = k_buffer_bytes;  // the fill written out at once
  // Room past the end for the block copies of the last bytes.
  char buffer[k_console_pipe_bytes + k_console_block];
};
ConsoleState state;

void write_all(Run& run, const char* bytes, size_t n) {
  while (n > 0) {
    ssize_t written = write(STDOUT_FILENO, bytes, n);
    if (written < 0) {
      if (errno == EINTR) continue;
      run.console.used = 0;
      report_runtime_error(run, RuntimeError::WriteError);
      return;
    }
    bytes += written;
    n -= static_cast<size_t>(written);
  }
}

size_t pipe_max_size() {
  size_t size = k_console_pipe_bytes;
  if (std::FILE* f = std::fopen("/proc/sys/fs/pipe-max-size", "re")) {
    unsigned long limit = 0;
    if (std::fscanf(f, "%lu", &limit) == 1 && limit < size) size = limit;
    std::fclose(f);
  }
  return size;
}

// A pipe that holds a few blocks lets the run go on while the reader
// catches up. Only grows it; a refusal (the system's limit, or the user's
// share of pipe memory) keeps the size it has. Returns the block to write,
// 0 when standard output is no pipe.
size_t grow_pipe() {
#ifdef F_SETPIPE_SZ
  struct stat info;
  if (fstat(STDOUT_FILENO, &info) != 0 || !S_ISFIFO(info.st_mode)) return 0;
  int size = fcntl(STDOUT_FILENO, F_GETPIPE_SZ);
  if (size < 0) return 0;
  size_t wanted = pipe_max_size();
  if (static_cast<size_t>(size) < wanted &&
      fcntl(STDOUT_FILENO, F_SETPIPE_SZ, static_cast<int>(wanted)) >= 0)
    size = fcntl(STDOUT_FILENO, F_GETPIPE_SZ);
  if (size < static_cast<int>(k_console_room + k_console_block)) return 0;
  return static_cast<size_t>(size) < k_console_pipe_bytes
             ? static_cast<size_t>(size)
             : k_console_pipe_bytes;
#else
  return 0;
#endif
}

// An allocation cannot fail back to its caller: the process ends here.
[[noreturn]] void out_of_memory() {
  Run& run = *state.owner;
  report_runtime_error(run, RuntimeError::HeapOverflow);
  end_process(run_end(run, static_cast<int>(RuntimeError::HeapOverflow)));
}

void set_buffering(ConsoleBuffer& buffer) {
  bool dropping = buffer.discarding || buffer.closed;
  buffer.buffered =
      dropping || (!state.is_terminal && buffer.diversion.capture == nullptr);
  buffer.limit = dropping ? k_discard_bytes : state.block;
}

}  // namespace

void init_console(Run& run) {
  // A closed descriptor 0, 1 or 2 would be handed to the next open(). Fill
  // it with /dev/null opened for reading: a data file can then never become
  // standard output, and writes to a closed standard output still fail.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      int placeholder = open("/dev/null", O_RDONLY);
      if (placeholder >= 0 && placeholder != fd) {
        dup2(placeholder, fd);
        close(placeholder);
      }
    }
  }
  // Library code allocates too (the documents' texts): an allocation that
  // fails ends the run with its error rather than an abort.
  std::set_new_handler(out_of_memory);
  state.is_terminal = isatty(STDOUT_FILENO) == 1;
  size_t pipe_block = grow_pipe();
  state.block = pipe_block > 0 ? pipe_block : k_buffer_bytes;
  state.owner = &run;
  ConsoleBuffer& buffer = run.console;
  buffer.bytes = state.buffer;
  buffer.discarding = false;
  buffer.closed = false;
  buffer.used = 0;
  set_buffering(buffer);
}

void console_write(Run& run, const char* bytes, size_t n) {
  ConsoleBuffer& console_buffer = run.console;
  // The common case first: a redirected run with room in the buffer.
  if (console_buffer.buffered &&
      n <= console_buffer.limit - console_buffer.used) {
    std::memcpy(console_buffer.bytes + console_buffer.used, bytes, n);
    console_buffer.used += n;
    return;
  }
  if (console_buffer.discarding || console_buffer.closed) {
    console_buffer.used = 0;
    if (n <= console_buffer.limit) {
      std::memcpy(console_buffer.bytes, bytes, n);
      console_buffer.used = n;
    }
    return;
  }
  if (console_buffer.diversion.capture != nullptr) {
    console_buffer.diversion.capture(console_buffer.diversion.context, bytes,
                                     n);
    return;
  }
  if (state.is_terminal) {
    write_all(run, bytes, n);
    return;
  }
  if (console_buffer.used + n > console_buffer.limit) {
    size_t pending = console_buffer.used;
    console_buffer.used = 0;
    write_all(run, console_buffer.bytes, pending);
    if (n >= console_buffer.limit) {
      write_all(run, bytes, n);
      return;
    }
  }
  std::memcpy(console_buffer.bytes + console_buffer.used, bytes, n);
  console_buffer.used += n;
}

void console_write_padded(Run& run, const char* bytes, size_t n) {
  ConsoleBuffer& console_buffer = run.console;
  if (!console_buffer.buffered ||
      n + k_console_block > console_buffer.limit - console_buffer.used) {
    console_write(run, bytes, n);
    return;
  }
  char* to = console_buffer.bytes + console_buffer.used;
  for (size_t i = 0; i < n; i += k_console_block)
    std::memcpy(to + i, bytes + i, k_console_block);
  console_buffer.used += n;
}

static_assert(k_console_room <= k_discard_bytes);

char* console_room_slowly(Run& run, size_t n) {
  ConsoleBuffer& console_buffer = run.console;
  // Only a buffered run keeps bytes; otherwise they are staged in the
  // buffer and handed on at the commit.
  if (!console_buffer.buffered) {
    console_buffer.used = 0;
  } else if (n + k_console_block > console_buffer.limit - console_buffer.used) {
    console_flush(run);
  }
  return console_buffer.bytes + console_buffer.used;
}

void console_commit_slowly(Run& run, const char* end) {
  ConsoleBuffer& console_buffer = run.console;
  char* start = console_buffer.bytes + console_buffer.used;
  auto n = static_cast<size_t>(end - start);
  if (console_buffer.buffered) {
    console_buffer.used += n;
    return;
  }
  console_write(run, start, n);
}

void console_flush(Run& run) {
  ConsoleBuffer& console_buffer = run.console;
  if (console_buffer.used == 0) return;
  size_t pending = console_buffer.used;
  console_buffer.used = 0;
  if (!console_buffer.discarding && !console_buffer.closed)
    write_all(run, console_buffer.bytes, pending);
}

void reopen_console(Run& run) {
  ConsoleBuffer& buffer = run.console;
  if (!buffer.closed) return;
  buffer.closed = false;
  set_buffering(buffer);
}

void close_console(Run& run) {
  ConsoleBuffer& buffer = run.console;
  buffer.used = 0;
  buffer.closed = true;
  set_buffering(buffer);
}

void begin_console_discard(Run& run) {
  console_flush(run);
  ConsoleBuffer& buffer = run.console;
  buffer.discarding = true;
  set_buffering(buffer);
}

void end_console_discard(Run& run) {
  ConsoleBuffer& buffer = run.console;
  buffer.used = 0;
  buffer.discarding = false;
  set_buffering(buffer);
}

void console_write_past_discard(Run& run, const char* bytes, size_t n) {
  if (run.console.closed) return;
  ConsoleDiversion to = run.console.diversion;
  if (to.capture != nullptr) {
    to.capture(to.context, bytes, n);
    return;
  }
  write_all(run, bytes, n);
}

size_t console_block_bytes() { return state.block; }

bool console_is_terminal() { return state.is_terminal; }

char* standard_output_buffer() { return state.buffer; }

void write_diagnostic(const Run& run,
                      std::initializer_list<std::string_view> pieces) {
  if (run.console.closed) return;
  constexpr size_t k_line_bytes = 1024;
  static const char k_prefix[] = "babblewright: ";
  char line[k_line_bytes];
  size_t n = sizeof(k_prefix) - 1;
  std::memcpy(line, k_prefix, n);
  for (std::string_view piece : pieces) {
    size_t room = k_line_bytes - 1 - n;
    size_t take = piece.size() < room ? piece.size() : room;
    std::memcpy(line + n, piece.data(), take);
    n += take;
  }
  line[n++] = '\n';
  ConsoleDiversion to = run.console.diagnostics;
  if (to.capture != nullptr) {
    to.capture(to.context, line, n);
    return;
  }
  ssize_t ignored = write(STDERR_FILENO, line, n);
  (void)ignored;
}

void write_to_standard_error(void*, const char* bytes, size_t n) {
  while (n > 0) {
    ssize_t written = write(STDERR_FILENO, bytes, n);
    if (written <= 0) return;
    bytes += written;
    n -= static_cast<size_t>(written);
  }
}

void divert_diagnostics(Run& run, ConsoleCapture capture, void* context) {
  run.console.diagnostics = {capture, context};
}

ConsoleDiversion divert_console(Run& run, ConsoleCapture capture,
                                void* context) {
  console_flush(run);
  ConsoleBuffer& buffer = run.console;
  ConsoleDiversion previous = buffer.diversion;
  buffer.diversion = {capture, context};
  // A run cut short inside a document (a caller that catches the end of
  // the program) leaves no discard behind for the next.
  buffer.discarding = false;
  set_buffering(buffer);
  return previous;
}

void capture_console_to_for_testing(Run& run, ConsoleCapture capture,
                                    void* context) {
  ConsoleBuffer& buffer = run.console;
  buffer.diversion = {capture, context};
  buffer.discarding = false;
  buffer.closed = false;
  set_buffering(buffer);
  buffer.used = 0;
}
