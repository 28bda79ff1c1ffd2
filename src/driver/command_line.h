// The command line: two passes over the parameters that change the
// settings, and the usage screen.
//
// Every parameter is upper-cased, trimmed and stripped of any run of leading
// "-" and "/" before it is compared. The first pass compares whole texts
// ("?", "HELP", "!", "INFO", "Q"); the second, skipped when there are no
// parameters or help was asked for, tries every option on every parameter,
// so a later parameter overrides an earlier one. Numbers are bounded as
// whole 32-bit values before they are stored.
#pragma once

struct Run;

// argv[0] is the program's own path and is not read. Writes nothing on
// standard output. A parameter that matches no option is ignored, a value
// that is not a number counts as 0 and is then brought into range; for
// either, one warning line goes to standard error, saying what the
// parameter was read as. A parameter longer than 255 characters is read as
// its first 255, with a warning line of its own that shows them.
void read_command_line(Run& run, int argc, const char* const* argv);

// The usage screen with the values the settings hold, through write_line:
// its fixed lines, then one line for each option they leave out.
void write_usage_screen(Run& run);
