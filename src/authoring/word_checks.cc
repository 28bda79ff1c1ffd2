/*
 * Guesses from a word's spelling which of its inflected forms the rules get wrong, and reports
 * each with the form the rule really makes. The mask decides which checks run, so a word in
 * several categories can give several findings. Endings are mostly tested on the last word of a
 * phrase, while the reported form is made from the whole phrase. Nothing is kept between calls;
 * findings leave through the callback.
 */
#include "authoring/word_checks.h"

#include <initializer_list>

#include "authoring/text_buffer.h"
#include "authoring/word_form_checks.h"
#include "forms/inflection.h"
#include "util/text.h"
#include "vocabulary/word_store.h"

namespace {

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         part_of(text, text.size() - end.size()) == end;
}
std::string_view last_word(std::string_view text) {
  size_t space = text.rfind(' ');
  return space == std::string_view::npos ? text : part_of(text, space + 1);
}
// Counts runs of neighbouring vowels as a rough count of syllables: "moon" has one, "open" two.
int vowel_groups(std::string_view word) {
  int groups = 0;
  for (size_t i = 0; i < word.size(); ++i)
    if (is_vowel_letter(word[i]) && (i == 0 || !is_vowel_letter(word[i - 1])))
      ++groups;
  return groups;
}

ShortString form(ShortString (*rule)(const ShortString&), std::string_view w) {
  return rule(ShortString(w));
}

using Out = FormFinding;

// The whole text with its last n letters replaced by `end`.
ShortString respelled(std::string_view word, size_t n, std::string_view end) {
  // n must not exceed the word's length, because the subtraction is unsigned. "gentle" with n = 1
  // and "y" gives "gently".
  return ShortString(part_of(word, 0, word.size() - n)) + ShortString(end);
}

// The -ly branches exclude one another, but the -ness test stands apart, so "grey" gives two
// findings, with "greyly" and "greyness" as their fixes.
void check_adjective(std::string_view word, Out out) {
  std::string_view w = last_word(word);
  size_t n = w.size();
  // The length test also guards w[n - 3]. "gentle" qualifies, with t before the le; "pale" does
  // not, with a vowel there.
  bool consonant_le = n > 2 && ends_with(w, "le") && !is_vowel_letter(w[n - 3]);
  // "grey", "coy": the rules make "greily" and "greiness" of them ("gay"
  // gives "gaily", which is right).
  bool vowel_y =
      n >= 2 && w[n - 1] == 'y' && is_vowel_letter(w[n - 2]) && w != "gay";
  // The adjectives whose -ly form drops a letter.
  bool drops_e = w == "true" || w == "due" || w == "whole";
  const FormFix no_fix;
  // The fix only views the text of `right`, so each branch keeps that string in a named variable
  // until the callback has returned.
  auto adverb = [](const ShortString& right) {
    return FormFix{right.view(), 8, "Adjectives"};
  };
  if (ends_with(w, "ic")) {
    ShortString right = respelled(word, 0, "ally");
    out("the -ly form (ADVERB)", word, form(ly_form_of, word), adverb(right));
  } else if (consonant_le) {
    ShortString right = respelled(word, 1, "y");
    out("the -ly form (ADVERB)", word, form(ly_form_of, word), adverb(right));
  } else if (ends_with(w, "ll")) {
    ShortString right = respelled(word, 0, "y");
    out("the -ly form (ADVERB)", word, form(ly_form_of, word), adverb(right));
  } else if (vowel_y) {
    ShortString right = respelled(word, 0, "ly");
    out("the -ly form (ADVERB)", word, form(ly_form_of, word), adverb(right));
  } else if (drops_e) {
    // Dropping one letter serves all three words: "truly", "duly", "wholly".
    ShortString right = respelled(word, 1, "ly");
    out("the -ly form (ADVERB)", word, form(ly_form_of, word), adverb(right));
  } else if (ends_with(w, "ly") || has_no_ly_form(w)) {
    // For a word such as "friendly" there is no single-word adverb to offer, so the finding goes
    // out without a fix.
    out("the -ly form (ADVERB)", word, form(ly_form_of, word), no_fix);
  }
  // "shy", "dry": the y is the word's only vowel and stays in "shyness".
  // So do "grey" and "coy".
  if (n >= 2 && w[n - 1] == 'y' &&
      (is_vowel_letter(w[n - 2]) || vowel_groups(w) == 0)) {
    ShortString right = respelled(word, 0, "ness");
    out("the -ness form (NESS)", word, form(ness_form_of, word),
        FormFix{right.view(), 256, "Adjectives"});
  }
}

// A one-syllable verb ending consonant, vowel, consonant doubles its last
// letter before -ing ("run", "knit"), which the rule does not do.
bool needs_doubling(std::string_view verb) {
  // "knit" passes: a final t, one vowel before it, a consonant before that, one vowel group.
  // "rain" fails on its two vowels and "visit" on its two groups. The length test keeps verb[n -
  // 3] inside the word.
  size_t n = verb.size();
  if (n < 3 || verb.find(' ') != std::string_view::npos) return false;
  char last = verb[n - 1];
  if (!is_letter(last) || is_vowel_letter(last) || last == 'w' || last == 'x' ||
      last == 'y')
    return false;
  return is_vowel_letter(verb[n - 2]) && !is_vowel_letter(verb[n - 3]) &&
         vowel_groups(verb) == 1;
}

// The -ing and -s tests are independent: "whiz" gives a finding for each, "fix" only one for -s.
void check_verb(std::string_view word, Out out) {
  std::string_view w = last_word(word);
  size_t n = w.size();
  if (ends_with(w, "ee") || ends_with(w, "ie") || ends_with(w, "ye") ||
      ends_with(w, "oe") || w == "be" || needs_doubling(w))
    out("the -ing form (PVERB)", word, form(ing_form_of, word), FormFix());
  // "go" counts, with g before the o; "boo" does not, since a vowel stands there.
  bool consonant_o = n >= 2 && w[n - 1] == 'o' && !is_vowel_letter(w[n - 2]);
  if (ends_with(w, "ch") || ends_with(w, "sh") || ends_with(w, "x") ||
      ends_with(w, "z") || consonant_o || w == "do" || w == "go")
    out("the -s form (PLVERB)", word, form(s_form_of, word), FormFix());
}

bool is_one_of(std::string_view w,
               std::initializer_list<std::string_view> list) {
  for (std::string_view item : list)
    if (w == item) return true;
  return false;
}

// A hyphenated compound whose plural belongs to its first part:
// "mother-in-law", "passer-by", "jack-in-the-box".
bool plural_inside(std::string_view w) {
  if (w.find('-') == std::string_view::npos) return false;
  for (std::string_view part : {"-in-", "-of-", "-by", "-the-"})
    if (w.find(part) != std::string_view::npos) return true;
  return false;
}

// However many of the conditions hold, a noun gives one finding here. The f endings are chosen
// narrowly: "wolf", "knife", "leaf" and "loaf" match, while "roof" and "chief" do not.
void check_noun(std::string_view word, Out out) {
  std::string_view w = last_word(word);
  bool f_ending = ends_with(w, "lf") || ends_with(w, "ife") ||
                  ends_with(w, "eaf") || ends_with(w, "oaf");
  // The few common nouns in -o that take -es.
  bool o_es = is_one_of(w, {"hero", "potato", "tomato", "echo", "veto",
                            "torpedo", "embargo", "domino", "mosquito"});
  bool man =
      ends_with(w, "man") &&
      !is_one_of(w, {"human", "talisman", "shaman", "caiman", "ottoman"});
  bool irregular = is_one_of(w, {"child", "foot", "tooth", "goose", "mouse",
                                 "person", "ox", "louse", "die"});
  if (f_ending || o_es || ends_with(w, "quy") || man || irregular ||
      ends_with(w, "z") || plural_inside(w) ||
      is_phrase_with_inner_plural(word))
    out("the plural (PLURAL)", word, form(plural_of, word), FormFix());
}

}  // namespace

void check_word_forms(std::string_view word, int mask, FormFinding out) {
  if (names_category(mask, WordCategory::Adjectives))
    check_adjective(word, out);
  if (names_category(mask, WordCategory::Infinitives)) check_verb(word, out);
  if (names_category(mask, WordCategory::Nouns)) check_noun(word, out);
  // The categories whose words the producers and "[" give an article.
  bool takes_article = false;
  // The categories are gathered into one flag so that a word named in several of them gets a
  // single article finding.
  for (WordCategory c : {WordCategory::Nouns, WordCategory::Adjectives,
                         WordCategory::States, WordCategory::Places,
                         WordCategory::NessNouns})
    takes_article |= names_category(mask, c);
  if (takes_article && article_rule_fails(word))
    out("the article", word, form(with_article, word), FormFix());
  // This one is about the listing rather than the spelling: one record serves as noun and as
  // plural, so the finding shows what the plural rule would make of it.
  if (names_category(mask, WordCategory::Nouns) &&
      names_category(mask, WordCategory::Plurals))
    out("listed as noun and plural; the plural (PLURAL)", word,
        form(plural_of, word), FormFix());
}
