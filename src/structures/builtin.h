// The six built-in sentence patterns: statements and questions of subject,
// verb and optional object, with adjectives and adverbials put in at random.
#pragma once

struct Run;

constexpr int k_builtin_patterns = 6;

// Draws the pattern by random_below(6), which forced_pattern (0 to 5)
// replaces when it is not -1, then fills it left to right; each
// optional piece draws where it stands: a first adjective random_below(2),
// a second random_below(3), an adverbial random_below(2), each present on 0.
// An object (held in 40 characters) is built before the verb that precedes
// it. The last character (all its bytes) becomes "." or "?", and the
// sentence goes to the sink.
void produce_builtin_sentence(Run& run, int forced_pattern = -1);
