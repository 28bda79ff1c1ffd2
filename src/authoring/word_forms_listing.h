// FORMS: every stored word on one line with its file and line, its
// categories and the forms the producers make of it: the article and the
// plural of a noun, the -s and -ing forms of a verb, the article, -ly and
// -ness forms of an adjective, the article of a place. No text is made.
#pragma once

struct Run;

// Lists the words of the categories in the run's settings' forms_mask. Returns
// the exit code: 0, or 1 when the word file is missing.
int list_word_forms(Run& run);
