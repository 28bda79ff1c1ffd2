#include "vocabulary/word_file.h"

bool load_word_file(const ShortString&, bool) { return true; }
