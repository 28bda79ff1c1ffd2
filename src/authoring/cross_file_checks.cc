/*
 * Finds word categories that hold no words although a needed producer draws from them. note_need
 * records the first place that calls for a producer; check_needed_categories then adds the
 * built-in needs, spreads them all along the calls between producers and compares the result with
 * the loaded store's counts. The needs of both files must be noted before that check runs.
 */
#include "authoring/cross_file_checks.h"

#include "authoring/findings_writer.h"
#include "structures/structure_file.h"
#include "util/settings.h"
#include "vocabulary/producers.h"
#include "vocabulary/word_store.h"

namespace {

using Need = CrossFileChecks::Need;

// Every producer a needed one calls is needed for the same reason.
void close_needs(CrossFileChecks& state) {
  // Repeats until a pass adds nothing, because a producer newly marked at an index below p was
  // already passed over in this round. Needs are added and never removed, so the loop ends.
  for (bool changed = true; changed;) {
    changed = false;
    for (int p = 0; p < k_producer_count; ++p) {
      if (!state.needs[p].needed) continue;
      for (int q = 0; q < k_producer_count; ++q) {
        if (!(k_producers[p].calls & (1u << q)) || state.needs[q].needed)
          continue;
        // The whole record is copied, so a producer reached through others is reported at the
        // place that started the chain.
        state.needs[q] = state.needs[p];
        changed = true;
      }
    }
  }
}

// A need and the findings whose files it names.
struct NeedIn {
  const Need& need;
  const Findings& findings;
};

void put(TextBuffer* buffer, const NeedIn& in) {
  const Need& need = in.need;
  if (need.line == 0) {
    put(buffer,
        "the built-in patterns and outbursts (NOBUILTIN leaves them "
        "out)");
    return;
  }
  put(buffer, FileLine{need.in_words ? word_file_name(in.findings)
                                     : structure_file_name(in.findings),
                       need.line});
}
using ::put;

}  // namespace

void note_need(CrossFileChecks* checks, int producer, bool in_words,
               int32_t line) {
  if (!checks->needs[producer].needed)
    checks->needs[producer] = {true, in_words, line};
}

void check_needed_categories(Run& run, CrossFileChecks* checks,
                             Findings* findings) {
  CrossFileChecks& state = *checks;
  if (run.set->structures.table.template_count > 0 &&
      !run.settings.no_builtin) {
    // Needs already noted from a file line stay as they are, so the built-ins are named just where
    // no line came first.
    uint16_t calls = k_outburst_calls | k_builtin_calls;
    for (int p = 0; p < k_producer_count; ++p)
      if (calls & (1u << p)) note_need(checks, p, false, 0);
  }
  close_needs(state);
  const WordStore& store = run.set->words;
  // One finding says what every empty category would.
  if (!has_drawable_word(store)) {
    word_finding(findings, 0, true,
                 "no word: a word line is a mask and a word, as \"1 teapot\"; "
                 "a run of this file stops at once");
    return;
  }
  // Keeps an empty category to one finding: it names the first needed producer in table order that
  // draws from it.
  bool reported[k_category_count] = {};
  for (int p = 0; p < k_producer_count; ++p) {
    if (!state.needs[p].needed) continue;
    for (int k = 0; k < k_category_count; ++k) {
      if (!(k_producers[p].draws & (1u << k)) || store.filled_count[k] > 0 ||
          reported[k])
        continue;
      reported[k] = true;
      word_finding(
          findings, 0, true, category_report_name(static_cast<WordCategory>(k)),
          " holds no words, but ", k_producers[p].keyword,
          " draws from it (needed by ", NeedIn{state.needs[p], *findings},
          "); it prints <BLEEP>, <WHEEZE> and the like instead");
    }
  }
  // A count of zero gives no warning below, as there are no stored adverbs to go unused.
  int32_t adverbs = store.word_count[static_cast<int>(WordCategory::Adverbs)];
  if (state.needs[static_cast<int>(ProducerId::Adverb)].needed && adverbs > 0 &&
      adverbs < k_min_stored_adverbs)
    word_finding(findings, 0, false, "Adverbs holds ", adverbs,
                 " words: ADVERB draws a stored adverb only from 3 words on, "
                 "so these are never used");
}
