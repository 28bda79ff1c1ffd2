#include "vocabulary/word_report.h"

void write_word_report() {}
