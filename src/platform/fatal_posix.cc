#include "platform/fatal.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "engine/run.h"
#include "platform/console.h"
#include "platform/terminal.h"

namespace {

const char* describe(RuntimeError error) {
  switch (error) {
    case RuntimeError::FileNotFound:
      return "file not found";
    case RuntimeError::AccessDenied:
      return "file access denied";
    case RuntimeError::ReadError:
      return "disk read error";
    case RuntimeError::WriteError:
      return "disk write error";
    case RuntimeError::InvalidNumericFormat:
      return "invalid numeric format";
    case RuntimeError::HeapOverflow:
      return "heap overflow";
  }
  return "error";
}

[[noreturn]] void leave([[maybe_unused]] Run& run, int exit_code,
                        const char* message) {
  restore_terminal_mode();
#ifdef BABBLEWRIGHT_EXIT_HOOK
  FatalState& state = run.fatal;
  if (state.handler != nullptr) {
    state.ending = false;
    state.first_code = 0;
    state.handler(exit_code, message);
  }
#endif
  if (message != nullptr && message[0] != '\0') {
    ssize_t ignored = write(STDERR_FILENO, message, strlen(message));
    (void)ignored;
  }
  _exit(exit_code);
}

}  // namespace

void end_program(Run& run, int exit_code) {
  FatalState& state = run.fatal;
  if (!state.ending) {
    state.ending = true;
    console_flush(run);  // a failure here becomes error 101 instead
  }
  leave(run, exit_code, nullptr);
}

void fatal_runtime_error(Run& run, RuntimeError error, const char* file,
                         int32_t line) {
  FatalState& state = run.fatal;
  // What was written before the error still reaches standard output; if
  // that fails too, the first error is the one reported.
  if (state.ending && state.first_code != 0)
    leave(run, state.first_code, state.first_message);
  int code = static_cast<int>(error);
  char* message = state.first_message;
  constexpr int k_message_bytes = sizeof(FatalState::first_message);
  int n = snprintf(message, k_message_bytes,
                   "babblewright: runtime error %d: %s", code, describe(error));
  if (file != nullptr && n > 0 && n < static_cast<int>(k_message_bytes)) {
    n += snprintf(message + n, k_message_bytes - n, " in %s", file);
  }
  if (line > 0 && n > 0 && n < static_cast<int>(k_message_bytes)) {
    n += snprintf(message + n, k_message_bytes - n, ", line %d",
                  static_cast<int>(line));
  }
  if (n > 0 && n < static_cast<int>(k_message_bytes) - 1) {
    message[n] = '\n';
    message[n + 1] = '\0';
  } else {
    message[k_message_bytes - 2] = '\n';
    message[k_message_bytes - 1] = '\0';
  }
  state.first_code = code;
  if (!state.ending) {
    state.ending = true;
    if (error != RuntimeError::WriteError) console_flush(run);
  }
  leave(run, code, message);
}

RuntimeError open_error_from_errno(int error_number) {
  switch (error_number) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return RuntimeError::FileNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return RuntimeError::AccessDenied;
    default:
      return RuntimeError::ReadError;
  }
}

#ifdef BABBLEWRIGHT_EXIT_HOOK
void set_exit_handler_for_testing(Run& run, ExitHandler handler) {
  FatalState& state = run.fatal;
  state.handler = handler;
  state.ending = false;
}
#endif
