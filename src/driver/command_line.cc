#include "driver/command_line.h"

void read_command_line(int, const char* const*) {}
void write_usage_screen() {}
