// The load statistics of the information run: loads the structure file and
// writes the number of structures and the two memory figures.
#pragma once

void report_load_statistics();
