/*
 * Builds word forms by changing or adding a suffix according to a text's last letters, and picks
 * an article by its first letter that is not a blank. The rules work on copies and leave their
 * argument alone. The producers at the end count their call and draw one number first; then they
 * either take a stored word or pass another producer's result to a rule through apply_rule, which
 * reports it. That order of draws is part of the result: moving one changes what the generator
 * gives to the draws after it.
 */
#include "forms/inflection.h"

#include "util/random.h"
#include "util/text.h"
#include "util/tool_hook.h"
#include "vocabulary/word_draw.h"
#include "vocabulary/word_store.h"

namespace {

// The character n places from the end, upper-cased; 0 before the start.
char upper_from_end(const ShortString& text, int n) {
  // The bounds test lets callers ask for the second letter from the end of a one-letter or empty
  // text.
  return n <= text.length() ? upper_char(text[text.length() - n]) : '\0';
}

// A final Y after anything but a vowel, also a lone Y.
bool ends_in_consonant_y(const ShortString& word) {
  return upper_from_end(word, 1) == 'Y' &&
         !is_vowel_letter(upper_from_end(word, 2));
}

}  // namespace

const char* indefinite_article(const ShortString& text) {
  int first = 0;
  while (first < text.length() && is_blank(text[first])) ++first;
  bool vowel = first < text.length() && is_vowel_letter(text[first]);
  return vowel ? "an " : "a ";
}

ShortString with_article(const ShortString& text) {
  // Blanks in front are skipped for the choice but kept in the result: " apple" becomes "an
  // apple".
  ShortString result = indefinite_article(text);
  result += text;
  return result;
}

ShortString plural_of(const ShortString& noun) {
  ShortString result = noun;
  char last = upper_from_end(noun, 1);
  char before = upper_from_end(noun, 2);
  if (last == 'S' || last == 'X' ||
      (last == 'H' && (before == 'C' || before == 'S'))) {
    result += "es";
  } else if (ends_in_consonant_y(noun)) {
    // The y must go before "ies" is added: "city" is cut to "cit" and becomes "cities", while
    // "day" keeps its y.
    result.cut(result.length() - 1);
    result += "ies";
  } else {
    result += 's';
  }
  return result;
}

ShortString s_form_of(const ShortString& verb) {
  ShortString result = verb;
  if (ends_in_consonant_y(verb)) {
    result.cut(result.length() - 1);
    result += "ies";
  } else if (upper_from_end(verb, 1) == 'S') {
    result += "es";
  } else {
    result += 's';
  }
  return result;
}

ShortString ing_form_of(const ShortString& verb) {
  ShortString result = trim(verb);
  // An empty text yields 0 here, so cut is never asked for length -1.
  if (upper_from_end(result, 1) == 'E') result.cut(result.length() - 1);
  result += "ing";
  return result;
}

ShortString ness_form_of(const ShortString& adjective) {
  ShortString result = adjective;
  if (!result.empty() && result.back() == 'y')
    result[result.length() - 1] = 'i';
  result += "ness";
  return result;
}

ShortString ly_form_of(const ShortString& adjective) {
  ShortString result = adjective;
  if (upper_from_end(result, 1) == 'Y') result[result.length() - 1] = 'i';
  result += "ly";
  return result;
}

ShortString produce_plverb(Run& run) {
  count_producer_call(run);
  if (random_below(run.random, 5) == 0)
    return draw_word(run, WordCategory::Plverbs);
  return apply_rule(run, RuleKind::SForm, s_form_of, produce_verb(run));
}

ShortString produce_pverb(Run& run) {
  count_producer_call(run);
  if (random_below(run.random, 5) == 0) {
    return apply_rule(run, RuleKind::IngForm, ing_form_of, produce_verb(run));
  }
  return draw_word(run, WordCategory::PresentVerbs);
}

ShortString produce_ness(Run& run) {
  count_producer_call(run);
  if (random_below(run.random, 4) == 0) {
    return apply_rule(run, RuleKind::NessForm, ness_form_of, produce_adj(run));
  }
  return draw_word(run, WordCategory::NessNouns);
}
