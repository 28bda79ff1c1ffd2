#include "support/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

bool open_pseudo_terminal(PseudoTerminal* terminal) {
  terminal->master = posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal->master < 0) return false;
  if (grantpt(terminal->master) != 0 || unlockpt(terminal->master) != 0) {
    close(terminal->master);
    terminal->master = -1;
    return false;
  }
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
  while (poll(&ready, 1, 50) > 0) {
    ssize_t n = read(terminal.master, buffer, sizeof(buffer));
    if (n <= 0) break;
    out.append(buffer, n);
  }
  return out;
}
