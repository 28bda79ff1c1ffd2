/*
 * Puts the built program on a pseudo-terminal so that a test can play its user. A test opens the
 * pair, starts the child on the slave side, types and reads on the master side, polls for the exit
 * and closes the pair. The test keeps both ends open while the child runs.
 */
#include "support/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/test_support.h"

bool open_pseudo_terminal(PseudoTerminal* terminal) {
  terminal->master = posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal->master < 0) return false;
  if (grantpt(terminal->master) != 0 || unlockpt(terminal->master) != 0) {
    close(terminal->master);
    terminal->master = -1;
    return false;
  }
  // O_NOCTTY keeps the test process from taking the slave as its own controlling terminal, which
  // the child has to claim.
  terminal->slave = open(ptsname(terminal->master), O_RDWR | O_NOCTTY);
  if (terminal->slave < 0) {
    close(terminal->master);
    terminal->master = -1;
    return false;
  }
  return true;
}

void close_pseudo_terminal(PseudoTerminal* terminal) {
  if (terminal->slave >= 0) close(terminal->slave);
  if (terminal->master >= 0) close(terminal->master);
  terminal->slave = terminal->master = -1;
}

std::string read_terminal_output(const PseudoTerminal& terminal) {
  std::string out;
  char buffer[4096];
  struct pollfd ready = {terminal.master, POLLIN, 0};
  // Output counts as finished after 50 ms of silence, so a slow program may need several calls.
  while (poll(&ready, 1, 50) > 0) {
    ssize_t n = read(terminal.master, buffer, sizeof(buffer));
    if (n <= 0) break;
    out.append(buffer, n);
  }
  return out;
}

pid_t start_on_pseudo_terminal(const PseudoTerminal& terminal,
                               const std::vector<std::string>& arguments,
                               const std::string& output_path,
                               const char* term) {
  std::string slave_name = ptsname(terminal.master);
  pid_t pid = fork();
  if (pid != 0) return pid;
  // TIOCSCTTY needs a session leader that has no controlling terminal yet, so the new session
  // comes first.
  setsid();
  int tty = open(slave_name.c_str(), O_RDWR);
  ioctl(tty, TIOCSCTTY, 0);
  int null_in = open("/dev/null", O_RDONLY);
  dup2(null_in, 0);
  int out = output_path.empty()
                ? tty
                : open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(out, 1);
  dup2(out, 2);
  if (term != nullptr) {
    setenv("TERM", term, 1);
  } else {
    unsetenv("TERM");
  }
  exec_babblewright(arguments);
}

int wait_for_exit(pid_t pid, int milliseconds) {
  for (int waited = 0; waited < milliseconds; waited += 10) {
    int status;
    // A child is reaped once: after a result other than -1 its pid must not be waited for again.
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}
