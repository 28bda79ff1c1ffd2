#include "forms/compound.h"

ShortString topic_noun;

void init_compound() { topic_noun.clear(); }
ShortString produce_noun() { return ShortString(); }
ShortString produce_plural() { return ShortString(); }
ShortString produce_obj() { return ShortString(); }
ShortString produce_phrase() { return ShortString(); }
ShortString produce_adverb() { return ShortString(); }
