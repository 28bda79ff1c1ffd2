// The six built-in sentence patterns.
#pragma once

// Picks a pattern by random_below(6), fills it from the producers, ends it
// with "." or "?" and one space, and passes it to the sentence sink.
void produce_builtin_sentence();
