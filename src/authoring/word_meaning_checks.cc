/*
 * Looks for words whose form does not fit the categories in their mask, such as a plural among the
 * nouns or a base form among the -s forms, and reports what the program would print and, where it
 * can tell, the mask to use instead. check_word_meaning is the way in: a word in Names goes to
 * check_name alone, while other words pass through the tests of their categories and can give
 * several findings. The tests go by endings and word lists, and keep nothing between calls.
 */
#include "authoring/word_meaning_checks.h"

#include "authoring/word_text.h"
#include "forms/inflection.h"
#include "util/short_string.h"
#include "util/text.h"
#include "vocabulary/word_draw.h"
#include "vocabulary/word_store.h"

namespace {

// Any word of the phrase may carry the ending, since the verb need not come first or last, as in
// "slowly turning round". Two blanks in a row give an empty word, which matches no ending.
bool any_word_ends(std::string_view text, std::string_view end) {
  for (size_t start = 0; start < text.size();) {
    size_t stop = text.find(' ', start);
    if (stop == std::string_view::npos) stop = text.size();
    std::string_view w = text.substr(start, stop - start);
    // A comma or full stop after the word does not change its form.
    while (!w.empty() && (w.back() == ',' || w.back() == '.'))
      w.remove_suffix(1);
    if (ends_lower(w, end)) return true;
    start = stop + 1;
  }
  return false;
}

// The adverbs that end a phrasal verb: "pushes in", "gives up".
bool is_particle(std::string_view w) {
  return is_one_of_lower(
      w, {"in", "out", "up", "down", "off", "on", "away", "back", "over",
          "about", "around", "through", "along", "aside", "apart", "together"});
}

// A first word in a verb form: "pushes", "giving", "handed".
bool is_verb_form(std::string_view w) {
  // The length test keeps out short words such as "its" and "red", and the "ss" test words such as
  // "glass" and "dress".
  return w.size() > 3 &&
         (ends_lower(w, "es") || ends_lower(w, "ing") || ends_lower(w, "ed") ||
          (ends_lower(w, "s") && !ends_lower(w, "ss")));
}

// The words that begin an -s form phrase without being one: "can sing",
// "will explode".
bool is_modal(std::string_view w) {
  return is_one_of_lower(w, {"can", "could", "will", "would", "shall", "should",
                             "may", "might", "must"});
}

// The categories besides Names that a mask names, by report name.
void put_other_categories(TextBuffer* b, int mask) {
  bool first = true;
  for (int k = 0; k < k_category_count; ++k) {
    auto c = static_cast<WordCategory>(k);
    if (c == WordCategory::Names || !names_category(mask, c)) continue;
    put_all(b, first ? "" : ", ", category_report_name(c), " (",
            static_cast<int32_t>(1 << k), ')');
    first = false;
  }
}

void check_name(int32_t line, std::string_view word, int mask,
                FindingSink sink) {
  // Bits that are no category are left out here, and so stay in the mask advised below. A word in
  // Names alone leaves 0 and is not reported.
  int others = mask & k_category_mask_bits &
               ~(1 << static_cast<int>(WordCategory::Names));
  if (others == 0) return;
  Message m;
  put_all(&m.buffer, Quoted{word}, " is a name, but mask ",
          static_cast<int32_t>(mask), " also puts it into ");
  put_other_categories(&m.buffer, mask);
  ShortString shown(word);
  // One form is enough to show the effect, so the first that applies is taken: adjective, then
  // noun, then verb. With other categories alone, such as Places, the message goes without an
  // example.
  if (names_category(mask, WordCategory::Adjectives))
    put_all(&m.buffer, ": as an adjective it gives ",
            Quoted{ly_form_of(shown).view()}, " (ADVERB)");
  else if (names_category(mask, WordCategory::Nouns))
    put_all(&m.buffer, ": as a noun it gives ", Quoted{plural_of(shown).view()},
            " (PLURAL)");
  else if (names_category(mask, WordCategory::Infinitives))
    put_all(&m.buffer, ": as a verb it gives ", Quoted{s_form_of(shown).view()},
            " (PLVERB)");
  put_all(&m.buffer, "; give it mask ", static_cast<int32_t>(mask & ~others));
  sink(line, false, std::string_view(m.bytes, m.buffer.used));
}

// The mask of a phrase that reads as a verb, by its first word: Nouns
// traded for PresentVerbs or Plverbs; 0 when the form shows neither.
int verb_mask(std::string_view verb, int mask) {
  // "pushes in" with mask 1 loses the 1 and gains 512, the Plverbs bit; other categories in the
  // mask stay. "handed in" gives 0, which cannot be mistaken for an answer because each answer has
  // a bit set.
  int without_noun = mask & ~(1 << static_cast<int>(WordCategory::Nouns));
  if (ends_lower(verb, "ing"))
    return without_noun | (1 << static_cast<int>(WordCategory::PresentVerbs));
  if (ends_lower(verb, "s"))
    return without_noun | (1 << static_cast<int>(WordCategory::Plverbs));
  return 0;
}

void check_noun(int32_t line, std::string_view word, int mask,
                FindingSink sink) {
  std::string_view first = first_word(word);
  std::string_view last = last_word(word);
  ShortString plural = plural_of(ShortString(word));
  ShortString with_a = with_article(ShortString(word));
  // Both ends must agree: the particle alone would catch "night out", and the verb form alone
  // "wedding dress". The return below keeps such a phrase from being tried as a plural as well.
  if (first.size() < word.size() && is_particle(last) && is_verb_form(first)) {
    Message m;
    put_all(&m.buffer, Quoted{word}, " reads as a verb phrase (it ends in ",
            Quoted{last}, "), not as a noun: PLURAL gives ",
            Quoted{plural.view()}, " and NOUN ", Quoted{with_a.view()}, "; ");
    if (int fixed = verb_mask(first, mask); fixed != 0)
      put_all(&m.buffer, "give it mask ", static_cast<int32_t>(fixed),
              fixed & (1 << static_cast<int>(WordCategory::Plverbs))
                  ? " (Plverbs in place of Nouns)"
                  : " (PresentVerbs in place of Nouns)");
    else
      put(&m.buffer, "move it from Nouns to the verb category of its form");
    sink(line, false, std::string_view(m.bytes, m.buffer.used));
    return;
  }
  // A word listed under both Nouns and Plurals is left alone, since some words are the same in
  // both numbers.
  if (names_category(mask, WordCategory::Plurals) || !reads_as_plural(word))
    return;
  // 1 is Nouns and 2 is Plurals, so mask 5 becomes 6 and the Infinitives bit, 4, is kept.
  int fixed = (mask & ~1) | 2;
  report(sink, line, false, Quoted{word},
         " is a plural listed as a noun: PLURAL gives ", Quoted{plural.view()},
         " and NOUN ", Quoted{with_a.view()}, "; give it mask ",
         static_cast<int32_t>(fixed),
         " (Plurals in place of Nouns), or write its singular");
}

}  // namespace

// Goes by the last word, first through plurals that lack an -s, then through the -s ending less
// its exceptions: "paper hats" gives true, "brass band" false. A singular in -s that no ending or
// list here covers counts as a plural, so a new exception belongs in the last list.
bool reads_as_plural(std::string_view noun) {
  std::string_view w = last_word(noun);
  if (w.size() < 3) return false;
  if (is_one_of_lower(w, {"children", "people", "mice", "geese", "teeth",
                          "feet", "lice", "oxen", "women", "men", "dice",
                          "cacti", "fungi", "criteria", "phenomena"}))
    return true;
  // "firemen", "gentlemen"; not "omen", "specimen", "abdomen".
  if (ends_lower(w, "men") && w.size() > 5 &&
      !is_one_of_lower(w, {"abdomen", "specimen", "regimen", "stamen",
                           "cyclamen", "hymen", "acumen", "albumen"}))
    return true;
  if (!ends_lower(w, "s")) return false;
  for (std::string_view end : {"ss", "us", "is", "ous", "ics", "ness", "'s"})
    if (ends_lower(w, end)) return false;
  // Singular nouns in -s.
  return !is_one_of_lower(
      w,
      {"atlas",       "canvas",     "gas",        "alias",        "bias",
       "christmas",   "pancreas",   "rhinoceros", "chaos",        "cosmos",
       "pathos",      "ethos",      "kudos",      "asbestos",     "thermos",
       "lens",        "news",       "series",     "species",      "means",
       "innings",     "gallows",    "crossroads", "headquarters", "barracks",
       "yes",         "bellows",    "molasses",   "measles",      "mumps",
       "diabetes",    "herpes",     "rabies",     "billiards",    "darts",
       "dominoes",    "clothes",    "mars",       "venus",        "saturn's",
       "whereabouts", "chess",      "always",     "perhaps",      "sometimes",
       "towards",     "afterwards", "upwards",    "downwards",    "backwards",
       "forwards",    "outdoors",   "indoors",    "overseas",     "lots"});
}

namespace {

// A word that brings the article or "to" that its producer or template
// already gives: "the old pier" as a place reads "the the old pier".
void check_leading_word(int32_t line, std::string_view word, int mask,
                        FindingSink sink) {
  std::string_view first = first_word(word);
  // A word that stands alone leads nothing, so "her" by itself passes.
  if (first.size() == word.size()) return;
  struct Lead {
    WordCategory category;
    std::initializer_list<std::string_view> words;
    std::string_view shown;  // how the producer or a template puts it
  };
  const Lead leads[] = {
      {WordCategory::Nouns,
       {"a", "an", "the", "my", "your", "his", "her", "its", "our", "their",
        "this", "that", "every", "each"},
       "a "},
      {WordCategory::Places,
       {"a", "an", "the", "my", "your", "his", "her", "its", "our", "their",
        "this", "that"},
       "the "},
      {WordCategory::Plurals,
       {"the", "my", "your", "his", "her", "its", "our", "their", "these",
        "those", "some"},
       "the "},
      {WordCategory::Infinitives, {"to"}, "to "},
  };
  // The order of the table decides when a word is in several categories: "the old pier" in both
  // Nouns and Places is reported for Nouns, with "a " in front, and not a second time.
  for (const Lead& lead : leads) {
    if (!names_category(mask, lead.category) ||
        !is_one_of_lower(first, lead.words))
      continue;
    report(sink, line, false, Quoted{word}, " starts with ", Quoted{first},
           ", but ", category_report_name(lead.category),
           " words get that from the program or the template (\"", lead.shown,
           word, "\"); drop ", Quoted{first});
    return;
  }
}

// Whether any word of a plural phrase has a plural's form: "forms in
// triplicate", "wolves of the void", "sheep", "nebulae".
bool has_plural_word(std::string_view phrase) {
  for (size_t start = 0; start < phrase.size();) {
    size_t stop = phrase.find(' ', start);
    if (stop == std::string_view::npos) stop = phrase.size();
    std::string_view w = phrase.substr(start, stop - start);
    start = stop + 1;
    // Each word is tried, as the plural may come first: "wolves of the void" passes at "wolves",
    // though its last word is singular. The list below is matched against the end of a word, so
    // "fish" also covers "goldfish".
    if (ends_lower(w, "s") || reads_as_plural(w)) return true;
    // The plurals that look like their singular, and the Latin ones.
    for (std::string_view end :
         {"sheep",  "deer",     "moose",     "fish",   "salmon", "trout",
          "cattle", "aircraft", "offspring", "police", "staff",  "ae",
          "i",      "ice",      "eese",      "eet",    "eeth",   "ople",
          "dren",   "men",      "data",      "ria",    "ena",    "folk",
          "swine",  "bison"})
      if (ends_lower(w, end)) return true;
  }
  return false;
}

}  // namespace

void check_word_meaning(int32_t line, std::string_view word, int mask,
                        FindingSink sink) {
  // For a name the other tests are skipped, since the advice of check_name is to drop the other
  // categories, and findings about those would only add to it.
  if (names_category(mask, WordCategory::Names)) {
    check_name(line, word, mask, sink);
    return;
  }
  check_leading_word(line, word, mask, sink);
  if (names_category(mask, WordCategory::Transitions) && word.ends_with(','))
    report(sink, line, false, Quoted{word},
           " ends with a comma, but a transition is followed by what the "
           "template or pattern puts after it (\"",
           word, ", the cat\"); drop the comma");
  // The two tests above read the plain text at either end of a word, so they also serve words that
  // need expansion. Those below judge or inflect the word itself, and its final text is not known
  // before it is expanded.
  if (needs_expansion(word)) return;
  if (names_category(mask, WordCategory::Nouns))
    check_noun(line, word, mask, sink);
  if (names_category(mask, WordCategory::Plurals) &&
      !names_category(mask, WordCategory::Nouns) && !has_plural_word(word))
    report(sink, line, false, Quoted{word},
           " is in Plurals, but it reads as one: PLURAL prints it where many "
           "belong (\"the ",
           word, " sing\"); write its plural (",
           Quoted{plural_of(ShortString(word)).view()},
           " by the rule), or give it mask 1 (Nouns) if it is one thing");
  // The first word is taken for the verb. "pushes in" is caught; "is" is too short, and "pass" and
  // "focus" have an s that belongs to the base form. For mask 6 the advice is 514: 4 goes, 512
  // comes in and 2 stays.
  if (std::string_view verb = first_word(word);
      names_category(mask, WordCategory::Infinitives) && verb.size() > 2 &&
      ends_lower(verb, "s") && !ends_lower(verb, "ss") &&
      !ends_lower(verb, "us")) {
    ShortString shown(word);
    report(sink, line, false, Quoted{word},
           " is in Infinitives, but it reads as an -s form: PLVERB makes ",
           Quoted{s_form_of(shown).view()}, " of it and PVERB ",
           Quoted{ing_form_of(shown).view()},
           "; write its base form, or give it mask ",
           static_cast<int32_t>((mask & ~4) | 512),
           " (Plverbs in place of Infinitives)");
  }
  // The -ing may be in any word, so "slowly sinking" passes and "sink" is reported.
  if (names_category(mask, WordCategory::PresentVerbs) &&
      !any_word_ends(word, "ing"))
    report(sink, line, false, Quoted{word},
           " is in PresentVerbs, but it is no -ing form: PVERB prints it "
           "where one belongs (\"is ",
           word,
           "\"); write its -ing form, or give it mask 4 (Infinitives) "
           "if it is a verb's base form");
  // "can sing" has no word in -s and passes by its modal, while "sing" alone is reported.
  if (names_category(mask, WordCategory::Plverbs) &&
      !any_word_ends(word, "s") && !is_modal(first_word(word)))
    report(sink, line, false, Quoted{word},
           " is in Plverbs, but it is no -s form: PLVERB prints it after a "
           "singular subject (\"the cat ",
           word,
           "\"); write its -s form, or give it mask 4 (Infinitives) if "
           "it is a verb's base form");
}
