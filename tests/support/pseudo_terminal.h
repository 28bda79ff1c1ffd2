// A pseudo-terminal made by a test: the slave side stands in for the
// user's terminal, the master side types keys and reads what was drawn.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct PseudoTerminal {
  int master = -1;
  int slave = -1;
};

// False when the system has no pseudo-terminals to give.
bool open_pseudo_terminal(PseudoTerminal* terminal);
void close_pseudo_terminal(PseudoTerminal* terminal);

// Everything the program has written to the terminal so far.
std::string read_terminal_output(const PseudoTerminal& terminal);

// Starts the built program with `arguments` in a session of its own whose
// controlling terminal is the slave side; standard input from /dev/null,
// standard output and error on the terminal, or in the file
// `output_path` when that is not empty. TERM is `term`, unset for nullptr.
pid_t start_on_pseudo_terminal(const PseudoTerminal& terminal,
                               const std::vector<std::string>& arguments,
                               const std::string& output_path,
                               const char* term);

// The exit code, or 128 + signal; -1 when it has not ended within
// `milliseconds` (looked at every 10 ms).
int wait_for_exit(pid_t pid, int milliseconds);
