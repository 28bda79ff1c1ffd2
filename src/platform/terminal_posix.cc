/*
 * Keeps one terminal descriptor and its saved input mode in a shared state used by ordinary calls
 * and by the signal handler. The first flush saves the mode and switches it; a restore, from the
 * caller or the handler, puts it back. Until init_terminal or the test hook supplies a descriptor,
 * fd is -1 and flushes and writes do nothing.
 */
#include "platform/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>


namespace {

// How long one terminal_key_waiting call may wait, so a polling loop
// sleeps.
constexpr int k_key_poll_milliseconds = 50;

struct TerminalState {
  int fd = -1;
  bool owns_fd = false;
  bool can_draw = false;
  volatile sig_atomic_t output_is_terminal = 0;
  volatile sig_atomic_t mode_changed = 0;
  struct termios saved_mode;
  bool handlers_installed = false;
};
TerminalState state;

void restore_and_reraise(int signal_number) {
  restore_terminal_mode();
  // The colour a coloured run last set would stay in the user's shell.
  if (state.output_is_terminal) {
    static const char k_reset[] = "\x1b[0m";
    ssize_t ignored = write(STDOUT_FILENO, k_reset, sizeof(k_reset) - 1);
    (void)ignored;
  }
  // The signal is blocked while its handler runs, so the raised one waits until the return; with
  // the default action back it then ends the process, and the parent sees death by that signal.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void install_handlers() {
  if (state.handlers_installed) return;
  state.handlers_installed = true;
  const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  for (int signal_number : signals) {
    struct sigaction action = {};
    action.sa_handler = restore_and_reraise;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
  }
}

}  // namespace

void init_terminal() {
  if (state.owns_fd && state.fd >= 0) close(state.fd);
  state.fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  state.owns_fd = state.fd >= 0;
  state.mode_changed = 0;
  const char* term = getenv("TERM");
  state.can_draw = state.fd >= 0 && term != nullptr && term[0] != '\0' &&
                   strcmp(term, "dumb") != 0;
  state.output_is_terminal = isatty(STDOUT_FILENO) == 1;
  install_handlers();
}

bool terminal_available() { return state.fd >= 0; }
bool terminal_can_draw() { return state.can_draw; }

void terminal_flush_input() {
  if (state.fd < 0) return;
  if (!state.mode_changed) {
    struct termios mode;
    if (tcgetattr(state.fd, &mode) == 0) {
      state.saved_mode = mode;
      mode.c_lflag &= ~(ICANON | ECHO);
      mode.c_cc[VMIN] = 0;
      mode.c_cc[VTIME] = 0;
      // Raised after saved_mode is filled and before the mode changes, so a signal between the two
      // steps still puts the mode back.
      state.mode_changed = 1;
      tcsetattr(state.fd, TCSANOW, &mode);
    }
  }
  tcflush(state.fd, TCIFLUSH);
  // With VMIN and VTIME at 0 a read returns at once when nothing is left.
  char discard[256];
  // If the mode could not be read, mode_changed is still 0 and the loop is skipped, since a read
  // in the old mode could block.
  while (state.mode_changed && read(state.fd, discard, sizeof(discard)) > 0) {
  }
}

bool terminal_key_waiting() {
  if (state.fd < 0) return true;
  struct pollfd waiting = {state.fd, POLLIN, 0};
  int ready = poll(&waiting, 1, k_key_poll_milliseconds);
  // A signal during the wait counts as no key, so the caller polls again; other errors end the
  // wait.
  if (ready < 0) return errno != EINTR;
  // A terminal that hung up can never deliver the key: end the wait.
  return ready > 0;
}

void restore_terminal_mode() {
  if (state.mode_changed && state.fd >= 0) {
    tcsetattr(state.fd, TCSANOW, &state.saved_mode);
    state.mode_changed = 0;
  }
}

void terminal_write(const char* bytes, size_t n) {
  if (state.fd < 0) return;
  while (n > 0) {
    ssize_t written = write(state.fd, bytes, n);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes += written;
    n -= static_cast<size_t>(written);
  }
}

void use_terminal_for_testing(int fd) {
  // Needs the old descriptor, so it comes before the close and the change of fd.
  restore_terminal_mode();
  if (state.owns_fd && state.fd >= 0) close(state.fd);
  state.fd = fd;
  state.owns_fd = false;
  state.can_draw = fd >= 0;
  state.mode_changed = 0;
  if (fd >= 0) install_handlers();
}
