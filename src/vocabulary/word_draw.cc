#include "vocabulary/word_draw.h"

ShortString catchphrase;

void init_word_draw() { catchphrase.clear(); }
ShortString draw_word(WordCategory) { return ShortString(); }
ShortString produce_exclam() { return ShortString(); }
ShortString produce_trans() { return ShortString(); }
ShortString produce_prep() { return ShortString(); }
ShortString produce_place() { return ShortString(); }
ShortString produce_adj() { return ShortString(); }
ShortString produce_name() { return ShortString(); }
ShortString produce_verb() { return ShortString(); }
ShortString produce_snoun() { return ShortString(); }
void count_producer_call() {}
void restart_producer_budget() {}
