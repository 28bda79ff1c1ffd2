/*
 * Turns the word loader's events into findings as they come, and notes each usable record for the
 * checks that need the whole file. During the load, a record is judged by its fate, and a stored
 * word also by its mask, its characters and the forms made of it. After the load, check_word_lists
 * looks for categories that nest without end, nouns repeated as plurals, and copied lines. The
 * notes hold pointers to the store's records, so the store must still be there when the lists are
 * checked.
 */
#include "authoring/word_file_checks.h"

#include <algorithm>
#include <bit>
#include <string_view>

#include "authoring/verify_checks.h"
#include "authoring/word_checks.h"
#include "authoring/word_meaning_checks.h"
#include "forms/compound.h"
#include "forms/inflection.h"
#include "util/text.h"
#include "vocabulary/producers.h"
#include "vocabulary/word_draw.h"
#include "vocabulary/word_file.h"
#include "vocabulary/word_store.h"

namespace {

constexpr int k_repeat_slots = WordFileChecks::k_repeat_slots;
// Two slots for each word that can be stored leave at least half of the repeat table free, and it
// is a free slot that ends a search there.
static_assert(k_repeat_slots >= 2 * k_max_total_words);

std::string_view category_name(int k) {
  return category_report_name(static_cast<WordCategory>(k));
}

// A stored word is a length byte followed by its characters, without a terminator: a byte of 5,
// then "chair". The view is valid only as long as the record.
std::string_view text_of(const unsigned char* word) {
  return std::string_view(reinterpret_cast<const char*>(word + 1), word[0]);
}

// The mask meant by a token that names a category or its keyword
// ("NOUN", "Adjectives", "plural"), or 0.
int32_t mask_named_by(std::string_view token) {
  ShortString upper = upper_case(ShortString(token));
  std::string_view u = upper.view();
  // The final S is dropped here and from the category names below, so "noun" and "Nouns" both meet
  // as "NOUN" and give 1 << 0 = 1. "TRANS" is left whole.
  if (u.ends_with('S') && u != "TRANS" && u != "PLURALS") u.remove_suffix(1);
  if (u == "PLURALS") u = "PLURAL";
  for (int k = 0; k < k_category_count; ++k) {
    ShortString name =
        upper_case(ShortString(category_name(k)));  // "NOUNS", "-NESS'S"
    std::string_view n = name.view();
    if (n.ends_with('S')) n.remove_suffix(1);
    if (n == u) return 1 << k;
  }
  // No category has this name, so the token is tried as a producer's keyword, then as another name
  // for one. The answer is the category that producer always draws from; a negative always_draws
  // names none, and the result is 0.
  int p = keyword_index(u);
  if (p < 0) {
    std::string_view meant = keyword_for_category_name(u);
    if (!meant.empty()) p = keyword_index(meant);
  }
  if (p < 0 || k_producers[p].always_draws < 0) return 0;
  return 1 << k_producers[p].always_draws;
}

// The callback carries no line number, so the line comes from word_line, which check_stored_word
// sets just before it calls check_word_forms.
void form_finding(void* context, std::string_view what, std::string_view word,
                  const ShortString& made, const FormFix& fix) {
  VerifyChecks& checks = *static_cast<VerifyChecks*>(context);
  TextBuffer* out =
      begin_finding(&checks.findings, word_file_name(checks.findings),
                    checks.word_file.word_line, false);
  put_all(out, what, " of ", Quoted{word}, " is ", Quoted{made.view()});
  // For "grey" this adds that "greyness" should be a word of its own with mask 256, and that
  // "grey" should leave Adjectives.
  if (!fix.right.empty())
    put_all(out, "; add ", Quoted{fix.right}, " as a word of its own (mask ",
            fix.mask, ") and leave ", Quoted{word}, " out of ", fix.category);
  end_line(out);
}

void check_stored_word(VerifyChecks* checks, const ToolEvent& event) {
  WordFileChecks& state = checks->word_file;
  Findings* findings = &checks->findings;
  FindingSink sink = word_sink(findings);
  int32_t line = event.line;
  std::string_view word = event.text;
  int32_t mask = event.number;
  // A mask of 16384 has only bit 14 and stops here, unrecorded, so the repeat check does not see
  // it either. 16385 also has bit 0, so it gets the milder finding below and the remaining checks.
  if ((mask & k_category_mask_bits) == 0) {
    word_finding(findings, line, true, "mask ", mask,
                 " names no category: ", Quoted{word},
                 " is loaded but never drawn");
    return;
  }
  if ((mask & ~k_category_mask_bits) != 0)
    word_finding(findings, line, false, "mask ", mask,
                 " has bit 14 set, which names no category");
  // Keeps the notes within their array; the repeat check later reads them in file order.
  if (state.stored_count < k_max_total_words)
    state.stored[state.stored_count++] = {event.record, mask, line};
  check_word_characters(line, word, sink);
  check_word_meaning(line, word, mask, sink);
  check_word_comment(line, word, sink);
  note_long_word(&checks->word_forms, line, event.record, mask);
  // Done before the return for words with slot codes, because just those words make other
  // categories necessary. The notes are used once both files are loaded.
  for (char c : word) {
    int p = slot_code_index(c);
    if (p >= 0) note_need(&checks->cross_file, p, true, line);
  }
  if (names_category(mask, WordCategory::Exclams) &&
      word.size() > k_exclam_length) {
    // A copy is cut so that the finding can show both the whole word and what is left of it. A
    // word of exactly the limit is not reported.
    ShortString cut(word);
    cut.cut_whole(k_exclam_length);
    word_finding(findings, line, false, "exclamation ", Quoted{word},
                 " is cut to ", static_cast<int32_t>(k_exclam_length),
                 " characters: ", Quoted{cut.view()});
  }
  if (names_category(mask, WordCategory::Transitions) &&
      word.size() > k_trans_length)
    word_finding(findings, line, false, "transition ", Quoted{word},
                 " is cut to ", static_cast<int32_t>(k_trans_length),
                 " characters");
  // A word with slot codes has no fixed spelling until it is expanded, so its inflected forms
  // cannot be judged here.
  if (needs_expansion(word)) return;
  state.word_line = line;
  check_word_forms(word, mask, FormFinding{form_finding, checks});
}

void check_record(VerifyChecks* checks, const ToolEvent& event) {
  Findings* findings = &checks->findings;
  int32_t line = event.line;
  // The unreadable mask on this line already has its finding; a second about the same record would
  // only repeat the trouble. This relies on the MaskInvalid event coming before the Record event.
  if (line == checks->word_file.bad_mask_line) return;
  Quoted word{event.text};
  switch (static_cast<WordRecordFate>(event.detail)) {
    case WordRecordFate::Stored:
      check_stored_word(checks, event);
      break;
    case WordRecordFate::Empty:
      word_finding(findings, line, true, "mask ", event.number,
                   " with no word after it; the word must stand on the same "
                   "line");
      break;
    case WordRecordFate::NotPositive:
      word_finding(findings, line, true, "mask ", event.number,
                   " is not above 0: ", word, " is not loaded");
      break;
    case WordRecordFate::CategoryFull:
      word_finding(findings, line, true, word,
                   " is not loaded: a category it names already holds ",
                   Grouped{k_max_category_words}, " words");
      break;
    case WordRecordFate::TotalFull:
      word_finding(findings, line, true, word,
                   " is not loaded: the file has given ",
                   Grouped{k_max_total_words}, " words already");
      break;
    case WordRecordFate::NoMemory:
      word_finding(findings, line, true, word, " is not loaded: no memory");
      break;
  }
}

// A category nests without end when every word of it holds a slot code
// whose producer always draws from a category that nests without end.
void check_endless_nesting(Run& run, VerifyChecks* checks) {
  Findings* findings = &checks->findings;
  const WordStore& store = run.set->words;
  bool endless[k_category_count];
  // Starts by taking every category with words as endless and strikes out those proved otherwise.
  // An empty category is never endless, since nothing in it can nest further.
  for (int k = 0; k < k_category_count; ++k)
    endless[k] = store.filled_count[k] > 0;
  // Striking one category can free another, so the passes repeat until one changes nothing. If all
  // words of A lead into B and B has one plain word, B is struck first and A after it. Each
  // further pass needs a strike, so the loop ends.
  for (bool changed = true; changed;) {
    changed = false;
    for (int k = 0; k < k_category_count; ++k) {
      if (!endless[k]) continue;
      for (int i = 0; i < store.filled_count[k] && endless[k]; ++i) {
        bool nests = false;
        for (char c : text_of(store.word_lists[k][i])) {
          // One code leading into an endless category is enough to make the word nest. A producer
          // without a fixed category does not count, as it may draw from elsewhere.
          int p = slot_code_index(c);
          if (p >= 0 && k_producers[p].always_draws >= 0 &&
              endless[k_producers[p].always_draws])
            nests = true;
        }
        // A single word that does not nest gives the category a way out; the loop condition then
        // skips its other words.
        if (!nests) {
          endless[k] = false;
          changed = true;
        }
      }
    }
  }
  for (int k = 0; k < k_category_count; ++k) {
    if (!endless[k]) continue;
    // There is a first word, because only categories with words were ever marked endless.
    const unsigned char* first = store.word_lists[k][0];
    word_finding(
        findings, word_line_of(checks->index, first), false, "every word of ",
        category_name(k), " holds a slot code that leads back into it (as ",
        Quoted{text_of(first)}, "): it nests to the bound and repeats itself");
  }
}

// Orders records by their text rather than their address. The sort and the equal_range search must
// both use this order, or the search would miss matches.
bool text_less(const unsigned char* a, const unsigned char* b) {
  return text_of(a) < text_of(b);
}

// A noun that also stands as a plural on a line of its own; a record that
// names both is a form finding of its own.
void check_noun_and_plural(Run& run, VerifyChecks* checks) {
  Findings* findings = &checks->findings;
  const WordStore& store = run.set->words;
  const unsigned char** plurals = checks->word_file.plurals;
  int n = store.filled_count[static_cast<int>(WordCategory::Plurals)];
  const unsigned char** list =
      store.word_lists[static_cast<int>(WordCategory::Plurals)];
  if (n == 0) return;
  // Sorts a copy, so the store's own list keeps its order.
  std::copy(list, list + n, plurals);
  std::sort(plurals, plurals + n, text_less);
  int nouns = store.filled_count[static_cast<int>(WordCategory::Nouns)];
  for (int i = 0; i < nouns; ++i) {
    const unsigned char* noun = store.word_lists[0][i];
    if (needs_expansion(text_of(noun))) continue;
    auto [from, to] = std::equal_range(plurals, plurals + n, noun, text_less);
    bool elsewhere = false;
    // Compares addresses, not texts: a match at the noun's own address is the same record listed
    // under both categories, and only a different record with equal text counts here.
    for (auto p = from; p != to; ++p) elsewhere |= *p != noun;
    if (!elsewhere) continue;
    ShortString made = plural_of(ShortString(text_of(noun)));
    word_finding(
        findings, word_line_of(checks->index, noun), false,
        Quoted{text_of(noun)},
        " is listed both as noun and as plural: PLURAL can still make ",
        Quoted{made.view()});
  }
}

// The same word with the same mask on two lines: drawn twice as often,
// which a copied line does without the author's asking. Found through a
// table of the words by their hash, in file order.
void check_repeated_records(VerifyChecks* checks) {
  Findings* findings = &checks->findings;
  WordFileChecks& state = checks->word_file;
  using Stored = WordFileChecks::Stored;
  // The smallest power of two that is at least twice the word count: 5 words need 10 and get 16.
  // With a power of two, `& (slots - 1)` wraps the index. The repeat_slots array has to hold this
  // rounded size.
  uint32_t slots = 1;
  while (slots < 2u * static_cast<uint32_t>(state.stored_count)) slots <<= 1;
  int32_t* table = state.repeat_slots;
  std::fill(table, table + slots, -1);
  for (int32_t i = 0; i < state.stored_count; ++i) {
    const Stored& w = state.stored[i];
    std::string_view text = text_of(w.word);
    // The mask seeds the hash, as only the same text with the same mask is a repeat. A taken slot
    // sends the search on to the next one, wrapping at the end.
    for (uint32_t slot =
             text_hash(text, static_cast<uint32_t>(w.mask)) & (slots - 1);
         ; slot = (slot + 1) & (slots - 1)) {
      if (table[slot] < 0) {
        table[slot] = i;
        break;
      }
      const Stored& first = state.stored[table[slot]];
      // Different words can meet in one slot, so the mask and text themselves decide.
      if (first.mask != w.mask || text_of(first.word) != text) continue;
      word_finding(findings, w.line, false, Quoted{text}, " with mask ", w.mask,
                   " stands on line ", first.line,
                   " already, so it is drawn twice as often; remove one of "
                   "them");
      // The repeat is not entered in the table, so a third copy also cites the first line.
      break;
    }
  }
}

}  // namespace

void check_word_file_event(VerifyChecks* checks, const ToolEvent& event) {
  Findings* findings = &checks->findings;
  switch (event.kind) {
    case tool_event_type(WordFileEvent::Record):
      check_record(checks, event);
      break;
    case tool_event_type(WordFileEvent::MaskInvalid):
      // Noted before anything else, so that check_record stays quiet about this line.
      checks->word_file.bad_mask_line = event.line;
      // When this returns true, no further finding is made here for the mask.
      if (!check_comment_style_mask(event.line, event.text,
                                    word_sink(findings))) {
        TextBuffer* out = begin_finding(findings, word_file_name(*findings),
                                        event.line, true);
        // One finding is put together in pieces from here to end_line, so nothing else may begin a
        // finding in between.
        put_all(out, "mask ", Quoted{event.text},
                " is not a number (the run would stop with error 106)");
        // Strips punctuation typed after the number: "256," becomes "256" and is offered as the
        // mask meant. A token that loses nothing, such as "12x", gets no such offer.
        std::string_view number = event.text;
        while (!number.empty() &&
               (number.back() == ',' || number.back() == '.' ||
                number.back() == ':' || number.back() == ')'))
          number.remove_suffix(1);
        int32_t value = 0;
        // A named category is tried first. Its mask is a single bit, so the count of trailing
        // zeros gives back the category's index: 256 gives 8.
        if (int32_t meant = mask_named_by(event.text); meant > 0)
          put_all(out, "; did you mean ", meant, " (",
                  category_name(std::countr_zero(static_cast<unsigned>(meant))),
                  ")?");
        else if (number.size() < event.text.size() &&
                 parse_number(number, &value))
          put_all(out, "; did you mean ", value, ", then a blank?");
        size_t column = 0;
        bool blank_like = false;
        Message unseen;
        if (put_unseen_character(&unseen.buffer, event.text, &column,
                                 &blank_like))
          put_all(out, ": it holds ",
                  std::string_view(unseen.bytes, unseen.buffer.used),
                  ", which is no blank; type a space after the number");
        end_line(out);
      }
      break;
    case tool_event_type(WordFileEvent::TextCut):
      word_finding(findings, event.line, false,
                   "line longer than 255 characters: the word keeps its first "
                   "254");
      break;
    default:
      break;
  }
}

void check_word_lists(Run& run, VerifyChecks* checks) {
  check_endless_nesting(run, checks);
  check_noun_and_plural(run, checks);
  check_repeated_records(checks);
}
