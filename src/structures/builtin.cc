/*
 * Builds a sentence by appending drawn words and blanks to one text, then swaps its last character
 * for the end mark and hands it to the sink. Optional pieces make their random draws when they are
 * reached, so the order of calls decides which sentence a random sequence yields. Objects are made
 * apart, before their verb is drawn.
 */
#include "structures/builtin.h"

#include "forms/compound.h"
#include "forms/inflection.h"
#include "structures/sentence.h"
#include "util/random.h"
#include "util/tool_hook.h"
#include "util/utf8.h"
#include "vocabulary/word_draw.h"

namespace {

constexpr int k_pattern_count = k_builtin_patterns;
// The object and the subject's adjective are held in a narrower text.
constexpr int k_phrase_length = 40;

// cut_to at the width of an object or a subject's adjective, reported.
ShortString phrase_cut(ShortString text) {
  if (text.length() > k_phrase_length)
    tell_tool(SentenceEvent::TextCut, k_phrase_length, 0, text.view());
  return cut_to(text, k_phrase_length);
}

void first_adjective(ShortString* s) {
  if (random_below(2) == 0) *s += produce_adj() + " ";
}

void second_adjective(ShortString* s) {
  // Drawn independently of the first, so a second adjective can stand alone; about one phrase in
  // six gets both.
  if (random_below(3) == 0) *s += produce_adj() + " ";
}

void adverbial(ShortString* s) {
  if (random_below(2) == 0) *s += produce_adverb() + " ";
}

ShortString object() {
  ShortString text = phrase_cut(produce_noun());
  // The noun, already cut, is cut again with its adjective: 10 bytes, a blank and a 38-byte noun
  // make 49, so an ASCII noun loses its last 9. The article comes after the cut.
  if (random_below(2) == 0) text = phrase_cut(produce_adj() + " " + text);
  return with_article(text);
}

// The noun joins after the cut, so the subject may pass 40 characters.
ShortString subject() {
  ShortString text;
  if (random_below(2) == 0) text = phrase_cut(produce_adj() + " ");
  return capitalize_first(with_article(text + produce_noun()));
}

// What follows "The " in patterns 0 to 2.
void plural_statement(ShortString* s) {
  first_adjective(s);
  second_adjective(s);
  *s += produce_plural() + " ";
  adverbial(s);
  *s += produce_verb() + " ";
  adverbial(s);
}

}  // namespace

void produce_builtin_sentence(int forced_pattern) {
  ShortString s;
  char end_mark = '.';
  // Drawn even when a pattern is forced, so that later draws keep their place in the random
  // sequence.
  int pattern = random_below(k_pattern_count);
  if (forced_pattern >= 0) pattern = forced_pattern;
  tell_tool(SentenceEvent::BuiltinPattern, pattern);
  switch (pattern) {
    case 0:
      s = "The ";
      plural_statement(&s);
      break;
    case 1:
      s = "Why do ";
      plural_statement(&s);
      end_mark = '?';
      break;
    case 2:
      s = random_below(2) == 0 ? capitalize_first(produce_adverb())
                               : capitalize_first(produce_trans());
      s += " the ";
      plural_statement(&s);
      break;
    case 3: {
      s = "Do ";
      first_adjective(&s);
      second_adjective(&s);
      s += produce_plural() + " ";
      adverbial(&s);
      // A statement of its own puts the object's draws before the verb's; inside one expression
      // C++ would leave that order open.
      ShortString the_object = object();
      s += produce_verb() + " " + the_object + " ";
      adverbial(&s);
      end_mark = '?';
      break;
    }
    case 4: {
      s = subject() + " ";
      adverbial(&s);
      ShortString the_object = object();
      s += produce_plverb() + " " + the_object + " ";
      adverbial(&s);
      break;
    }
    default:
      s = "The ";
      first_adjective(&s);
      second_adjective(&s);
      s += produce_noun() + " ";
      adverbial(&s);
      s += produce_plverb() + " ";
      adverbial(&s);
      break;
  }
  // The mark takes the place of the last character, all its bytes.
  int length = s.length();
  // With 20 bytes, a one-byte last character, usually the trailing blank, leaves 19; a two-byte
  // one leaves 18.
  s.cut(whole_character_limit(s.data(), length - 1, length));
  s += end_mark;
  pass_to_sink(&s);
}
