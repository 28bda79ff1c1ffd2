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

[[gnu::noinline]] void put_adjective_before_topic() {
  // The adjective first: its own expansion may renew the topic again.
  ShortString phrase = produce_adj();
  phrase += ' ';
  phrase += topic_noun();
  topic_noun() = phrase;
}

[[gnu::noinline]] void renew_topic() {
  tell_tool(FormsEvent::TopicStart, 0);
  topic_noun() = draw_word(WordCategory::Nouns);
  while (random_below(2) != 0) put_adjective_before_topic();
  tell_tool(FormsEvent::TopicDone, 0, 0, topic_noun().view());
}

const ShortString& reused_topic() {
  tell_tool(FormsEvent::TopicReused, 0, 0, topic_noun().view());
  return topic_noun();
}

// Appends article and text: "a " or "an " as with_article chooses.
void append_with_article(ShortString* phrase, const ShortString& text) {
  phrase->append(indefinite_article(text));
  phrase->append(text);
}

bool ends_in_ed(const ShortString& word) {
  return ends_with_upper(word.view(), "ED");
}

[[gnu::noinline]] ShortString ly_adverb() {
  for (;;) {
    ShortString adjective = produce_adj();
    if (ends_in_ed(adjective) && random_below(3) != 0) continue;
    return apply_rule(RuleKind::LyForm, ly_form_of, adjective);
  }
}

[[gnu::noinline]] ShortString inside_adverb() {
  ShortString object = produce_adj();
  object += ' ';
  object += produce_noun();
  ShortString adverb = "inside ";
  append_with_article(&adverb, object);
  return adverb;
}

[[gnu::noinline]] ShortString throughout_adverb() {
  ShortString adverb = "throughout the ";
  adverb += produce_place();
  return adverb;
}

ShortString stored_or_made_adverb() {
  int m = word_store().word_count[static_cast<int>(WordCategory::Adverbs)];
  if (random_below(m) + k_min_stored_adverbs <= m)
    return draw_word(WordCategory::Adverbs);
  return random_below(2) == 0 ? inside_adverb() : throughout_adverb();
}

}  // namespace

void init_compound() { topic_noun().clear(); }

ShortString& topic_noun() { return current_run().topic_noun; }

// Flattened, as most nouns and plurals are one draw: the draw is made in
// place, without a call.
[[gnu::flatten]] ShortString produce_noun() {
  count_producer_call();
  ShortString result = random_below(8) == 0 && !topic_noun().empty()
                           ? reused_topic()
                           : draw_word(WordCategory::Nouns);
  if (random_below(8) == 1 || topic_noun().empty()) renew_topic();
  return result;
}

[[gnu::flatten]] ShortString produce_plural() {
  count_producer_call();
  if (random_below(4) != 3) return draw_word(WordCategory::Plurals);
  if (random_below(8) == 0 && !topic_noun().empty())
    return apply_rule(RuleKind::Plural, plural_of, reused_topic());
  return apply_rule(RuleKind::Plural, plural_of, produce_noun());
}

ShortString produce_obj() {
  count_producer_call();
  if (random_below(2) == 0) return produce_place();
  return produce_noun();
}

ShortString produce_phrase() {
  count_producer_call();
  int v = random_below(8);
  ShortString phrase = produce_prep();
  ShortString rest = v % 2 == 1 ? produce_adj() : ShortString();
  if (v % 2 == 1) rest += ' ';
  // 0, 1: a noun; 2, 3, 6, 7: an object; 4, 5: a plural.
  rest += v < 2        ? produce_noun()
          : v / 2 == 2 ? produce_plural()
                       : produce_obj();
  if (v < 4) {
    phrase += ' ';
    append_with_article(&phrase, rest);
  } else {
    phrase += " the ";
    phrase += rest;
  }
  return phrase;
}

ShortString produce_adverb() {
  count_producer_call();
  int r = random_below(10);
  ShortString result = r < 2   ? ly_adverb()
                       : r < 7 ? stored_or_made_adverb()
                               : produce_phrase();
  if (random_below(5) == 0) catchphrase() = result;
  return result;
}
