// The six inflection rules and the producers that join one draw with one
// rule. The rules look at the last (or, for the article, the first) letters
// of the whole text alone; suffixes are added in lower case.
#pragma once

#include "util/short_string.h"

ShortString with_article(const ShortString& text);  // "a " or "an " + text
ShortString plural_of(const ShortString& noun);
ShortString s_form_of(const ShortString& verb);
ShortString ing_form_of(const ShortString& verb);
ShortString ness_form_of(const ShortString& adjective);
ShortString ly_form_of(const ShortString& adjective);

ShortString produce_plverb();  // random_below(5): 0 Plverbs, else s-form
ShortString produce_pverb();   // random_below(5): 0 -ing form, else stored
ShortString produce_ness();    // random_below(4): 0 -ness form, else stored
