#include "vocabulary/word_draw.h"

#include <cstring>
#include <string_view>

#include "engine/run.h"
#include "forms/compound.h"
#include "forms/inflection.h"
#include "platform/arena.h"
#include "util/random.h"
#include "util/text.h"
#include "util/tool_hook.h"
#include "vocabulary/producers.h"

namespace {

// Indexed by random_below(16); four of them stand twice.
constexpr const char* k_interjections[k_interjection_count] = {
    "<COUGH>", "<WHEEZE>", "<BOING>", "<OUCH>",     "<OOF>",      "<BLEEP>",
    "<BLEEP>", "<BLIP>",   "<BLIP>",  "<CENSORED>", "<CENSORED>", "<BEEP>",
    "<BEEP>",  "<BEEEP>",  "<BOOP>",  "<YOW>",
};

// Stored words lie in the heap arena, so a short one is copied as a block.
static_assert(ShortString::k_block <= k_arena_read_room);

struct SlotCodes {
  Producer producer[256] = {};
  // Slot codes and the article mark: a word without any is copied whole.
  bool special[256] = {};
};


// Indexed by the character, so that the code pass looks each up once.
constexpr SlotCodes make_slot_codes() {
  SlotCodes codes;
  for (const ProducerEntry& c : k_producers) {
    codes.producer[static_cast<unsigned char>(c.code)] = c.produce;
    codes.special[static_cast<unsigned char>(c.code)] = true;
  }
  codes.special[static_cast<unsigned char>(k_article_mark)] = true;
  return codes;
}
constexpr SlotCodes k_slot_codes = make_slot_codes();

// The position of the first slot code or article mark, or length.
int first_special(const unsigned char* chars, int length) {
  int i = 0;
  while (i < length && !k_slot_codes.special[chars[i]]) ++i;
  return i;
}

// Kept out of line so that the producer's returned text takes stack room
// only while a code is being expanded, not in every draw_word frame.
[[gnu::noinline]] void append_expansion(Run& run, Producer producer, char code,
                                        ShortString* text) {
  const WordDrawState& state = run.draw;
  if (state.depth >= k_max_draw_depth ||
      state.producer_calls >= k_producer_budget) {
    tell_tool(run, DrawEvent::NestingBound, slot_code_index(code));
    return;
  }
  tell_tool(run, DrawEvent::SlotCodeStart, slot_code_index(code));
  text->append(producer(run));
  tell_tool(run, DrawEvent::SlotCodeDone, slot_code_index(code));
}

// The code pass from position `from`, the characters before it already in
// text. The runs between codes are copied whole.
void expand_codes(Run& run, const unsigned char* chars, int length, int from,
                  ShortString* text) {
  int i = from;
  while (i < length) {
    Producer producer = k_slot_codes.producer[chars[i]];
    if (producer != nullptr) {
      append_expansion(run, producer, static_cast<char>(chars[i]), text);
      ++i;
      continue;
    }
    int run_end = i + 1;
    while (run_end < length && k_slot_codes.producer[chars[run_end]] == nullptr)
      ++run_end;
    text->append(reinterpret_cast<const char*>(chars + i),
                 static_cast<size_t>(run_end - i));
    i = run_end;
  }
}

// The article pass, from the first mark at `mark`.
ShortString with_articles(const ShortString& text, int mark) {
  ShortString result(text.data(), static_cast<size_t>(mark));
  int length = text.length();
  for (int i = mark; i < length; ++i) {
    if (text[i] != k_article_mark) {
      result.append(text[i]);
    } else if (i + 1 < length && is_vowel_letter(text[i + 1])) {
      result.append("an ", 3);
    } else {
      result.append("a ", 2);
    }
  }
  return result;
}

// Out of line, so that the adverb's text takes stack room only when drawn.
[[gnu::noinline]] void replace_transition(Run& run, ShortString* word) {
  tell_tool(run, DrawEvent::TransitionReplaced, 0);
  // With no catchphrase yet the drawn word stays: an empty one would leave
  // a sentence starting ", ".
  if (random_below(run.random, 2) == 0)
    *word = produce_adverb(run);
  else if (!run.draw.catchphrase.empty())
    *word = run.draw.catchphrase;
  if (word->length() > k_trans_length)
    tell_tool(run, DrawEvent::TextCut, k_trans_length, 0, word->view());
  word->cut_whole(k_trans_length);
  tell_tool(run, DrawEvent::TransitionKept, 0, 0, word->view());
}

// A stored word as it stands, made in the caller's place.
ShortString stored_text(const unsigned char* word) {
  return ShortString::from_padded(reinterpret_cast<const char*>(word + 1),
                                  word[0]);
}

// A stored word with codes or marks: both passes.
[[gnu::noinline]] ShortString expand_word(Run& run, const unsigned char* word) {
  int length = word[0];
  const unsigned char* chars = word + 1;
  int special = first_special(chars, length);
  ShortString text(reinterpret_cast<const char*>(chars),
                   static_cast<size_t>(special));
  ++run.draw.depth;
  expand_codes(run, chars, length, special, &text);
  --run.draw.depth;
  if (text.full())
    tell_tool(run, DrawEvent::TextCut, ShortString::k_max_length, 0,
              text.view());
  // The mark may stand in the word or in a text a producer returned.
  const void* mark = std::memchr(text.data(), k_article_mark,
                                 static_cast<size_t>(text.length()));
  if (mark == nullptr) return text;
  return with_articles(
      text, static_cast<int>(static_cast<const char*>(mark) - text.data()));
}

// The rarer ways of a draw, out of line and reached by tail calls, so
// that the common one (a plain word, no tool listening) saves no
// registers.
[[gnu::noinline]] ShortString draw_interjection(Run& run, int k) {
  const char* interjection =
      k_interjections[random_below(run.random, k_interjection_count)];
  tell_tool(run, DrawEvent::Word, k, 0, interjection);
  return ShortString(interjection);
}

[[gnu::noinline]] ShortString draw_reported_or_expanded(
    Run& run, int k, const unsigned char* word, bool plain) {
  tell_tool(run, DrawEvent::Word, k, 0,
            std::string_view(reinterpret_cast<const char*>(word + 1), word[0]),
            {}, word);
  if (!plain) return expand_word(run, word);
  return stored_text(word);
}

}  // namespace

void init_word_draw(Run& run) { run.draw = WordDrawState(); }

namespace {

// The draw itself, made inline in the producers that only draw.
[[gnu::always_inline]] inline ShortString draw_in_place(Run& run,
                                                        WordCategory category) {
  const WordStore& store = run.set->words;
  int k = static_cast<int>(category);
  int n = store.filled_count[k];
  if (n <= 0) [[unlikely]]
    return draw_interjection(run, k);
  // The store never changes, so the word is read in place.
  int i = random_below(run.random, n);
  const unsigned char* word = store.word_lists[k][i];
  // Most words hold no code and no mark: they come back as stored.
  bool plain = is_plain_word(store, k, i);
  if (!plain || tool_listening(run)) [[unlikely]]
    return draw_reported_or_expanded(run, k, word, plain);
  return stored_text(word);
}

}  // namespace

ShortString draw_word(Run& run, WordCategory category) {
  return draw_in_place(run, category);
}

void expand_skipped_word(Run& run, const unsigned char* word) {
  expand_word(run, word);
}

bool needs_expansion(std::string_view word) {
  return first_special(reinterpret_cast<const unsigned char*>(word.data()),
                       static_cast<int>(word.size())) <
         static_cast<int>(word.size());
}

void count_producer_call(Run& run) { ++run.draw.producer_calls; }

void restart_producer_budget(Run& run) { run.draw.producer_calls = 0; }

ShortString produce_exclam(Run& run) {
  count_producer_call(run);
  ShortString word = draw_word(run, WordCategory::Exclams);
  if (word.length() > k_exclam_length)
    tell_tool(run, DrawEvent::TextCut, k_exclam_length, 0, word.view());
  word.cut_whole(k_exclam_length);
  if (random_below(run.random, 5) == 0) run.draw.catchphrase = word;
  return word;
}

ShortString produce_trans(Run& run) {
  count_producer_call(run);
  ShortString word = draw_word(run, WordCategory::Transitions);
  if (word.length() > k_trans_length)
    tell_tool(run, DrawEvent::TextCut, k_trans_length, 0, word.view());
  word.cut_whole(k_trans_length);
  if (random_below(run.random, 10) == 0) replace_transition(run, &word);
  return word;
}

ShortString produce_prep(Run& run) {
  count_producer_call(run);
  return draw_in_place(run, WordCategory::Prepositions);
}

ShortString produce_place(Run& run) {
  count_producer_call(run);
  return draw_in_place(run, WordCategory::Places);
}

ShortString produce_adj(Run& run) {
  count_producer_call(run);
  return draw_in_place(run, WordCategory::Adjectives);
}

ShortString produce_name(Run& run) {
  count_producer_call(run);
  return draw_in_place(run, WordCategory::Names);
}

ShortString produce_verb(Run& run) {
  count_producer_call(run);
  return draw_in_place(run, WordCategory::Infinitives);
}

ShortString produce_snoun(Run& run) {
  count_producer_call(run);
  ShortString word = draw_word(run, WordCategory::States);
  if (random_below(run.random, 5) == 0) run.draw.catchphrase = word;
  return word;
}
