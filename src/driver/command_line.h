// The command line: two passes over the parameters that change the
// settings, and the usage screen.
#pragma once

// argv[0] is the program's own path and is not read. Writes nothing.
void read_command_line(int argc, const char* const* argv);

void write_usage_screen();
