/*
 * Builds a sentence by appending pieces to one text, then hands it to the sink. The helpers draw
 * for their optional pieces and put a blank after each, so that the next piece can follow
 * directly. Draws come from the run's generator, so changing the order of calls changes the
 * sentences a seed gives.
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
ShortString phrase_cut(Run& run, ShortString text) {
  if (text.length() > k_phrase_length)
    tell_tool(run, SentenceEvent::TextCut, k_phrase_length, 0, text.view());
  return cut_to(text, k_phrase_length);
}

void first_adjective(Run& run, ShortString* s) {
  if (random_below(run.random, 2) == 0) *s += produce_adj(run) + " ";
}

void second_adjective(Run& run, ShortString* s) {
  if (random_below(run.random, 3) == 0) *s += produce_adj(run) + " ";
}

void adverbial(Run& run, ShortString* s) {
  if (random_below(run.random, 2) == 0) *s += produce_adverb(run) + " ";
}

// The noun is cut alone and again with its adjective: 12 and 30 characters make 43 with the blank,
// which is cut to 40. with_article comes after the cuts, so what it adds is not counted.
ShortString object(Run& run) {
  ShortString text = phrase_cut(run, produce_noun(run));
  if (random_below(run.random, 2) == 0)
    text = phrase_cut(run, produce_adj(run) + " " + text);
  return with_article(text);
}

// The noun joins after the cut, so the subject may pass 40 characters.
ShortString subject(Run& run) {
  ShortString text;
  if (random_below(run.random, 2) == 0)
    text = phrase_cut(run, produce_adj(run) + " ");
  return capitalize_first(with_article(text + produce_noun(run)));
}

// What follows "The " in patterns 0 to 2.
void plural_statement(Run& run, ShortString* s) {
  // The two draws are independent, so the second adjective can stand without the first: with even
  // odds for each number, both appear 1 time in 6 and neither 1 time in 3.
  first_adjective(run, s);
  second_adjective(run, s);
  *s += produce_plural(run) + " ";
  adverbial(run, s);
  *s += produce_verb(run) + " ";
  adverbial(run, s);
}

}  // namespace

void produce_builtin_sentence(Run& run, int forced_pattern) {
  ShortString s;
  char end_mark = '.';
  // Drawn even when a pattern is forced, so that the generator takes this step either way.
  int pattern = random_below(run.random, k_pattern_count);
  if (forced_pattern >= 0) pattern = forced_pattern;
  tell_tool(run, SentenceEvent::BuiltinPattern, pattern);
  switch (pattern) {
    case 0:
      s = "The ";
      plural_statement(run, &s);
      break;
    case 1:
      s = "Why do ";
      plural_statement(run, &s);
      end_mark = '?';
      break;
    case 2:
      s = random_below(run.random, 2) == 0
              ? capitalize_first(produce_adverb(run))
              : capitalize_first(produce_trans(run));
      s += " the ";
      plural_statement(run, &s);
      break;
    case 3: {
      s = "Do ";
      first_adjective(run, &s);
      second_adjective(run, &s);
      s += produce_plural(run) + " ";
      adverbial(run, &s);
      // Built in a statement of its own: within one chain of + the language does not fix whether
      // the object or the verb draws first.
      ShortString the_object = object(run);
      s += produce_verb(run) + " " + the_object + " ";
      adverbial(run, &s);
      end_mark = '?';
      break;
    }
    case 4: {
      s = subject(run) + " ";
      adverbial(run, &s);
      ShortString the_object = object(run);
      s += produce_plverb(run) + " " + the_object + " ";
      adverbial(run, &s);
      break;
    }
    default:
      s = "The ";
      first_adjective(run, &s);
      second_adjective(run, &s);
      s += produce_noun(run) + " ";
      adverbial(run, &s);
      s += produce_plverb(run) + " ";
      adverbial(run, &s);
      break;
  }
  // The mark takes the place of the last character, all its bytes.
  int length = s.length();
  // The last character is normally the blank after the last piece: "The cats sleep " has 15 bytes,
  // is cut to 14 and is 15 again with its mark.
  s.cut(whole_character_limit(s.data(), length - 1, length));
  s += end_mark;
  pass_to_sink(run, &s);
}
