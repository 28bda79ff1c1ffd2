// The six inflection rules and the producers that join one draw with one
// rule. The rules look at the last (or, for the article, the first) letters
// of the whole text alone, compared upper-cased on plain ASCII; the vowels
// are A, E, I, O and U. Suffixes are added in lower case, and a result
// past 255 characters is cut. The rules keep no state and never fail.
#pragma once

#include <cstdint>

#include "util/short_string.h"
#include "util/tool_hook.h"

// "an " when the trimmed text starts with a vowel letter, else "a "
// (also for an empty text); the text itself follows untouched.
ShortString with_article(const ShortString& text);
// The article alone: "a " or "an ".
const char* indefinite_article(const ShortString& text);
// S, CH, SH or X: +"es"; Y after a non-vowel (or alone): Y -> "ies";
// else +"s".
ShortString plural_of(const ShortString& noun);
// Y after a non-vowel (or alone): Y -> "ies"; S: +"es"; else +"s".
ShortString s_form_of(const ShortString& verb);
// The trimmed verb without a final E, +"ing".
ShortString ing_form_of(const ShortString& verb);
// A final lower-case y -> "i" (an upper-case Y stays), +"ness".
ShortString ness_form_of(const ShortString& adjective);
// A final y or Y -> "i", +"ly".
ShortString ly_form_of(const ShortString& adjective);

// What the producers report to a listening tool: a rule applied.
enum class FormsEvent : uint16_t {
  Rule = 0x0500,  // number (a RuleKind), text (what it was given), text2
                  // (what it made)
  TopicStart,     // the topic noun is made anew: its draws follow
  TopicDone,      // text: the topic noun made
  TopicReused,    // text: the topic noun, taken as it was made
};
enum class RuleKind : uint8_t { Plural, SForm, IngForm, NessForm, LyForm };
constexpr int k_rule_kind_count = 5;

// rule(given), and the report of it. Inline, so that the rule is a direct
// call.
template <typename Rule>
inline ShortString apply_rule(Run& run, RuleKind kind, Rule rule,
                              const ShortString& given) {
  ShortString made = rule(given);
  tell_tool(run, FormsEvent::Rule, static_cast<int32_t>(kind), 0, given.view(),
            made.view());
  return made;
}

// Each draws its choice first, then the word.
ShortString produce_plverb(Run& run);  // random_below(5): 0 Plverbs, else the
                                       // s-form of produce_verb
ShortString produce_pverb(Run& run);   // random_below(5): 0 the -ing form of
                                       // produce_verb, else PresentVerbs
ShortString produce_ness(Run& run);    // random_below(4): 0 the -ness form of
                                       // produce_adj, else NessNouns
