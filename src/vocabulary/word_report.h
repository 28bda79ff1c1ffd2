// The words report of the information run.
#pragma once

void write_word_report();
