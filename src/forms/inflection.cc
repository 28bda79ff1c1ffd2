#include "forms/inflection.h"

ShortString with_article(const ShortString& text) { return text; }
ShortString plural_of(const ShortString& noun) { return noun; }
ShortString s_form_of(const ShortString& verb) { return verb; }
ShortString ing_form_of(const ShortString& verb) { return verb; }
ShortString ness_form_of(const ShortString& adjective) { return adjective; }
ShortString ly_form_of(const ShortString& adjective) { return adjective; }
ShortString produce_plverb() { return ShortString(); }
ShortString produce_pverb() { return ShortString(); }
ShortString produce_ness() { return ShortString(); }
