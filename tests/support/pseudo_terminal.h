// A pseudo-terminal made by a test: the slave side stands in for the
// user's terminal, the master side types keys and reads what was drawn.
#pragma once

#include <string>

struct PseudoTerminal {
  int master = -1;
  int slave = -1;
};

// False when the system has no pseudo-terminals to give.
bool open_pseudo_terminal(PseudoTerminal* terminal);
void close_pseudo_terminal(PseudoTerminal* terminal);

// Everything the program has written to the terminal so far.
std::string read_terminal_output(const PseudoTerminal& terminal);
