#include "forms/compound.h"

#include "forms/inflection.h"
#include "util/random.h"
#include "util/text.h"
#include "util/tool_hook.h"
#include "vocabulary/word_draw.h"
#include "vocabulary/word_store.h"

// Slot codes nest these producers 64 deep, so each keeps as few texts as
// it can alive while it calls the next: branches with texts of their own
// live in helpers that are kept out of line, and results are built in
// place rather than joined from temporaries.
namespace {

[[gnu::noinline]] void put_adjective_before_topic(Run& run) {
  // The adjective first: its own expansion may renew the topic again.
  ShortString phrase = produce_adj(run);
  phrase += ' ';
  phrase += run.topic_noun;
  run.topic_noun = phrase;
}

[[gnu::noinline]] void renew_topic(Run& run) {
  tell_tool(run, FormsEvent::TopicStart, 0);
  run.topic_noun = draw_word(run, WordCategory::Nouns);
  while (random_below(run.random, 2) != 0) put_adjective_before_topic(run);
  tell_tool(run, FormsEvent::TopicDone, 0, 0, run.topic_noun.view());
}

const ShortString& reused_topic(Run& run) {
  tell_tool(run, FormsEvent::TopicReused, 0, 0, run.topic_noun.view());
  return run.topic_noun;
}

// Appends article and text: "a " or "an " as with_article chooses.
void append_with_article(ShortString* phrase, const ShortString& text) {
  phrase->append(indefinite_article(text));
  phrase->append(text);
}

bool ends_in_ed(const ShortString& word) {
  return ends_with_upper(word.view(), "ED");
}

[[gnu::noinline]] ShortString ly_adverb(Run& run) {
  for (;;) {
    ShortString adjective = produce_adj(run);
    if (ends_in_ed(adjective) && random_below(run.random, 3) != 0) continue;
    return apply_rule(run, RuleKind::LyForm, ly_form_of, adjective);
  }
}

[[gnu::noinline]] ShortString inside_adverb(Run& run) {
  ShortString object = produce_adj(run);
  object += ' ';
  object += produce_noun(run);
  ShortString adverb = "inside ";
  append_with_article(&adverb, object);
  return adverb;
}

[[gnu::noinline]] ShortString throughout_adverb(Run& run) {
  ShortString adverb = "throughout the ";
  adverb += produce_place(run);
  return adverb;
}

ShortString stored_or_made_adverb(Run& run) {
  int m = run.set->words.word_count[static_cast<int>(WordCategory::Adverbs)];
  if (random_below(run.random, m) + k_min_stored_adverbs <= m)
    return draw_word(run, WordCategory::Adverbs);
  return random_below(run.random, 2) == 0 ? inside_adverb(run)
                                          : throughout_adverb(run);
}

}  // namespace

void init_compound(Run& run) { run.topic_noun.clear(); }

// Flattened, as most nouns and plurals are one draw: the draw is made in
// place, without a call.
[[gnu::flatten]] ShortString produce_noun(Run& run) {
  count_producer_call(run);
  ShortString result =
      random_below(run.random, 8) == 0 && !run.topic_noun.empty()
          ? reused_topic(run)
          : draw_word(run, WordCategory::Nouns);
  if (random_below(run.random, 8) == 1 || run.topic_noun.empty())
    renew_topic(run);
  return result;
}

[[gnu::flatten]] ShortString produce_plural(Run& run) {
  count_producer_call(run);
  if (random_below(run.random, 4) != 3)
    return draw_word(run, WordCategory::Plurals);
  if (random_below(run.random, 8) == 0 && !run.topic_noun.empty())
    return apply_rule(run, RuleKind::Plural, plural_of, reused_topic(run));
  return apply_rule(run, RuleKind::Plural, plural_of, produce_noun(run));
}

ShortString produce_obj(Run& run) {
  count_producer_call(run);
  if (random_below(run.random, 2) == 0) return produce_place(run);
  return produce_noun(run);
}

ShortString produce_phrase(Run& run) {
  count_producer_call(run);
  int v = random_below(run.random, 8);
  ShortString phrase = produce_prep(run);
  ShortString rest = v % 2 == 1 ? produce_adj(run) : ShortString();
  if (v % 2 == 1) rest += ' ';
  // 0, 1: a noun; 2, 3, 6, 7: an object; 4, 5: a plural.
  rest += v < 2        ? produce_noun(run)
          : v / 2 == 2 ? produce_plural(run)
                       : produce_obj(run);
  if (v < 4) {
    phrase += ' ';
    append_with_article(&phrase, rest);
  } else {
    phrase += " the ";
    phrase += rest;
  }
  return phrase;
}

ShortString produce_adverb(Run& run) {
  count_producer_call(run);
  int r = random_below(run.random, 10);
  ShortString result = r < 2   ? ly_adverb(run)
                       : r < 7 ? stored_or_made_adverb(run)
                               : produce_phrase(run);
  if (random_below(run.random, 5) == 0) run.draw.catchphrase = result;
  return result;
}
