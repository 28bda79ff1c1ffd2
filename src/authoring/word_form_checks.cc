/*
 * Looks at single stored words for what their writer probably did not mean, and reports it to the
 * sink. check_word_characters works on the word alone and reports as it goes. The length check
 * takes two steps: note_long_word collects the long words in a WordFormChecks, and
 * check_long_words later weighs them against the assignments of the structure file. The three
 * predicates on the article, the -ly form and the plural report nothing themselves; they answer
 * yes or no from word lists, beginnings and endings.
 */
#include "authoring/word_form_checks.h"

#include <initializer_list>

#include "authoring/structure_checks.h"
#include "authoring/word_text.h"
#include "structures/substitution.h"
#include "util/short_string.h"
#include "vocabulary/producers.h"
#include "vocabulary/word_draw.h"
#include "vocabulary/word_store.h"

namespace {

// Of a cut value, the end shown, where the cut falls.
constexpr size_t k_cut_end_shown = 24;

// What each producer prints, by producer number.
constexpr std::string_view k_prints[k_producer_count] = {
    "a noun",          "a preposition", "an exclamation",
    "a plural noun",   "a verb",        "an adverb",
    "an adjective",    "a name",        "an -ing form",
    "a state noun",    "a place",       "a transition",
    "a place or a noun", "a -ness noun", "a prepositional phrase",
    "an -s form",
};

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_alnum(char c) { return is_letter(c) || (c >= '0' && c <= '9'); }
// The word a preceding word ends at: the text before a blank.
std::string_view word_before(std::string_view text, size_t at) {
  size_t end = at;
  while (end > 0 && text[end - 1] == ' ') --end;
  size_t start = end;
  while (start > 0 && text[start - 1] != ' ') --start;
  return text.substr(start, end - start);
}

// After these a place reads as one ("the |"); "pipe | tobacco" does not.
bool is_determiner(std::string_view w) {
  return is_one_of_lower(w, {"the", "this", "that", "these", "those", "my",
                             "your", "his", "her", "its", "our", "their",
                             "every", "each", "some", "any", "no", "which",
                             "whose", "yonder"});
}

// Why a slot code at word[at] is meant as the character, or empty.
std::string_view literal_reason(std::string_view word, size_t at) {
  char c = word[at];
  char before = at > 0 ? word[at - 1] : ' ';
  char after = at + 1 < word.size() ? word[at + 1] : ' ';
  if (is_alnum(before) || is_alnum(after))
    return "it touches a letter or digit";
  char closing = c == '(' ? ')' : c == '{' ? '}' : c == '<' ? '>' : 0;
  if (closing != 0 && word.find(closing, at + 1) != std::string_view::npos)
    return "its closing bracket follows";
  // Something must follow the blank after the bar, so "the |" and "pipe |" both pass as slots. A
  // determiner before the bar, as in "the | gate", passes too.
  if (c == '|' && before == ' ' && after == ' ' && at + 2 < word.size() &&
      !word_before(word, at).empty() && !is_determiner(word_before(word, at)))
    return "it stands between two words, where no place reads";
  return std::string_view();
}

// The closure of what producer p draws, through the producers it calls.
uint16_t draws_of(int p) {
  uint16_t draws = k_producers[p].draws;
  uint16_t seen = static_cast<uint16_t>(1u << p);
  // Passes repeat until one adds no bit, since a producer may call one with a lower number that
  // this pass has gone by. Bits are only added, so producers that call each other cannot keep the
  // loop going. Sixteen bits hold producers 0 to 15; a further one would need a wider type.
  for (bool changed = true; changed;) {
    changed = false;
    for (int q = 0; q < k_producer_count; ++q) {
      if (!(seen & (1u << q))) continue;
      uint16_t more = static_cast<uint16_t>(seen | k_producers[q].calls);
      if (more != seen) {
        seen = more;
        changed = true;
      }
    }
  }
  for (int q = 0; q < k_producer_count; ++q)
    if (seen & (1u << q)) draws |= k_producers[q].draws;
  return draws;
}

}  // namespace

// Each report returns, so a word gives one finding at most, for the first such character from the
// left.
void check_word_characters(int32_t line, std::string_view word,
                           FindingSink sink) {
  for (size_t at = 0; at < word.size(); ++at) {
    char c = word[at];
    // The article mark is dealt with before the slot codes, because what counts is the text after
    // it. The tests go from the narrowest to the widest: a plural's code, then another producer
    // that takes no article, then a closing bracket anywhere later in the word.
    if (c == k_article_mark) {
      if (at + 1 < word.size() &&
          word[at + 1] == k_producers[static_cast<int>(ProducerId::Plural)]
                              .code) {
        report(sink, line, false, Quoted{"[@"}, " in ", Quoted{word},
               " puts \"a \" or \"an \" before a plural (PLURAL), as in \"a "
               "teapots\"; drop the \"[\"");
        return;
      }
      // -1 stands both for a mark that ends the word and for a next character that is no slot
      // code; neither can be a misfit.
      int p = at + 1 < word.size() ? slot_code_index(word[at + 1]) : -1;
      if (std::string_view shown = p >= 0 ? article_misfit(p) : "";
          !shown.empty()) {
        report(sink, line, false, Quoted{word.substr(at, 2)}, " in ",
               Quoted{word}, " puts \"a \" or \"an \" before ",
               k_producers[p].keyword,
               ", a word that takes no article: it prints \"", shown,
               "\"; drop the \"[\"");
        return;
      }
      if (word.find(']', at + 1) != std::string_view::npos) {
        report(sink, line, false, Quoted{"["}, " in ", Quoted{word},
               " is the article mark, not the character (its closing "
               "bracket follows): it prints \"a \" or \"an \" there; no word "
               "can hold it as text");
        return;
      }
      // The mark itself passes; a slot code right after it is still looked at on the next turn of
      // the loop.
      continue;
    }
    int p = slot_code_index(c);
    if (p < 0) continue;
    std::string_view why = literal_reason(word, at);
    if (why.empty()) continue;
    report(sink, line, false, Quoted{word.substr(at, 1)}, " in ", Quoted{word},
           " is the slot code of ", k_producers[p].keyword,
           ", not the character (", why, "): it prints ", k_prints[p],
           " there; no word can hold it as text");
    return;
  }
}

bool article_rule_fails(std::string_view text) {
  // The article depends on the first word alone. "one" must be that whole word or stand before a
  // hyphen, so "onerous", which takes "an", is not caught.
  std::string_view w = first_word(text);
  // A consonant sound after a vowel letter.
  if (equals_lower(w, "one") || starts_lower(w, "one-") ||
      starts_lower(w, "once") || starts_lower(w, "eu") ||
      starts_lower(w, "ewe") || starts_lower(w, "use") ||
      starts_lower(w, "usu") || starts_lower(w, "usa") ||
      starts_lower(w, "uti") || starts_lower(w, "uto") ||
      starts_lower(w, "ute") || starts_lower(w, "ura") ||
      starts_lower(w, "ure") || starts_lower(w, "uri") ||
      starts_lower(w, "uku"))
    return true;
  // "uni-" as in unicorn and unique; "uninvited" and "unimportant" are
  // "un-" and take "an".
  if (starts_lower(w, "uni") && w.size() > 3 &&
      std::string_view("cfloqstv").find(lower_ascii(w[3])) !=
          std::string_view::npos)
    return true;
  // A silent h.
  return starts_lower(w, "hour") || starts_lower(w, "honest") ||
         starts_lower(w, "honour") || starts_lower(w, "honor") ||
         starts_lower(w, "heir");
}

bool has_no_ly_form(std::string_view adjective) {
  std::string_view w = last_word(adjective);
  if (is_one_of_lower(w, {"crimson", "scarlet", "vermilion", "maroon",
                          "magenta", "violet", "indigo", "turquoise", "beige",
                          "mauve", "ochre", "amber", "orange", "pink", "brown",
                          "tan", "teal", "cyan", "lilac", "lavender", "khaki",
                          "olive", "emerald", "ruby", "silver"}))
    return true;
  // For -ed the answer is yes unless a list says no: "shipwrecked" is in neither list and gives
  // true, "half-hearted" leaves by the compound endings and "wicked" by the word list. An -ed
  // adjective with a real -ly form must be in one of them to give false.
  if (ends_lower(w, "ed")) {
    // Compounds whose -ly form English uses: "half-heartedly".
    for (std::string_view end :
         {"-hearted", "-natured", "-spirited", "-minded", "-tempered",
          "-humoured", "-humored", "-headed", "-handed", "-sided", "-witted",
          "-mannered"})
      if (ends_lower(w, end)) return false;
    return !is_one_of_lower(
        w, {"crooked",    "dogged",      "wicked",     "wretched",
            "rugged",     "ragged",      "naked",      "guarded",
            "pointed",    "marked",      "excited",    "determined",
            "repeated",   "alleged",     "supposed",   "reported",
            "assured",    "decided",     "heated",     "undoubted",
            "unexpected", "contented",   "hurried",    "worried",
            "dazed",      "amused",      "resigned",   "reserved",
            "learned",    "belated",     "deserved",   "avowed",
            "professed",  "unabashed",   "unashamed",  "animated",
            "agitated",   "frustrated",  "embarrassed", "confused",
            "puzzled",    "delighted",   "surprised",  "amazed",
            "annoyed",    "interested",  "concerned",  "composed",
            "measured",   "studied",     "tired",      "relieved",
            "jaded",      "fixed",       "sacred",     "ashamed",
            "crabbed",    "subdued",     "muted",      "reputed",
            "detached",   "restrained",  "unrestrained", "guaranteed"});
  }
  if (ends_lower(w, "en"))
    return !is_one_of_lower(
        w, {"sudden", "open", "even", "uneven", "keen", "broken", "brazen",
            "sullen", "wooden", "outspoken", "mistaken", "drunken", "leaden",
            "green", "often"});
  return false;
}

bool is_phrase_with_inner_plural(std::string_view noun) {
  // Two different blanks are needed, so a phrase of two words gives false. In "bottle of rum" they
  // are at 6 and 9, and the part between, 2 characters from 7, is "of".
  size_t first_space = noun.find(' ');
  size_t last_space = noun.rfind(' ');
  if (first_space == std::string_view::npos || first_space == last_space)
    return false;
  // The words between the first and the last.
  std::string_view inner =
      noun.substr(first_space + 1, last_space - first_space - 1);
  while (!inner.empty()) {
    std::string_view w = first_word(inner);
    if (is_one_of_lower(w, {"of", "in", "on", "at", "with", "from", "for",
                            "under", "over", "by", "to", "without", "behind",
                            "beneath", "near", "inside", "outside", "upon",
                            "into", "across", "among", "between", "beyond",
                            "around", "through", "against"}))
      return true;
    // A word goes together with the blank after it, but the last one has none, and removing more
    // than is left would be undefined. At least one character goes each time, so the loop ends.
    inner.remove_prefix(w.size() < inner.size() ? w.size() + 1 : w.size());
  }
  return false;
}

void note_long_word(WordFormChecks* state, int32_t line,
                    const unsigned char* word, int mask) {
  if (word[0] <= k_variable_length ||
      state->long_word_count == WordFormChecks::k_max_long_words)
    return;
  // Only the pointer is kept, so the word must stay where it is until check_long_words has run.
  // When the list is full, the test above drops further words without a sign.
  state->long_words[state->long_word_count++] = {line, word, mask};
}

void check_long_words(const WordFormChecks& state,
                      const StructureChecks& structure,
                      std::string_view structure_file, FindingSink sink) {
  for (int i = 0; i < state.long_word_count; ++i) {
    const WordFormChecks::LongWord& w = state.long_words[i];
    std::string_view text(reinterpret_cast<const char*>(w.word + 1),
                          w.word[0]);
    // The stored bytes of such a word are not yet the text it prints, so their count tells nothing
    // of the cut.
    if (needs_expansion(text)) continue;
    // The first producer that is assigned and can draw one of the word's categories is the one
    // named, and the break keeps it to one finding a word. An assignment line of 0 means the
    // structure file does not assign that producer.
    for (int p = 0; p < k_producer_count; ++p) {
      // Exclamations and transitions are cut shorter on their own.
      if (p == static_cast<int>(ProducerId::Exclam) ||
          p == static_cast<int>(ProducerId::Trans) ||
          assignment_line_of(structure, p) == 0 || !(draws_of(p) & w.mask))
        continue;
      // The cut is made on a copy, to show the end that would be left. Of 100 bytes kept the
      // message shows those from 76 on; 24 or fewer are shown whole.
      ShortString cut(text);
      cut.cut_whole(k_variable_length);
      std::string_view kept = cut.view();
      std::string_view end =
          kept.size() > k_cut_end_shown
              ? kept.substr(kept.size() - k_cut_end_shown)
              : kept;
      report(sink, w.line, false, "the word is ",
             static_cast<int32_t>(text.size()), " bytes, past the ",
             k_variable_length,
             " a template variable keeps: ", k_producers[p].keyword, " at ",
             structure_file, ':', assignment_line_of(structure, p),
             " can draw it, and its value then ends \"...", end,
             "\"; shorten the word");
      break;
    }
  }
}
