#include "authoring/verify.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "authoring/finding.h"
#include "authoring/load_index.h"
#include "authoring/structure_checks.h"
#include "authoring/text_buffer.h"
#include "authoring/text_checks.h"
#include "authoring/word_checks.h"
#include "authoring/word_form_checks.h"
#include "forms/compound.h"
#include "forms/inflection.h"
#include "output/line_output.h"
#include "platform/system.h"
#include "structures/structure_file.h"
#include "util/settings.h"
#include "util/text.h"
#include "util/tool_hook.h"
#include "vocabulary/producers.h"
#include "vocabulary/word_draw.h"
#include "vocabulary/word_file.h"
#include "vocabulary/word_store.h"

namespace {

// Who first needs a producer, for the message about an empty category:
// a file line, or none for the built-in patterns.
struct Need {
  bool needed = false;
  bool in_words = false;  // else in the structure file
  int32_t line = 0;
};

constexpr size_t k_findings_bytes = 1 << 20;
constexpr size_t k_head_bytes = 4096;
constexpr size_t k_last_line_bytes = 128;

struct VerifyState {
  // The files as found on the disk, named before the loaders run.
  ShortString word_path;
  ShortString structure_path;
  int32_t errors = 0;
  int32_t warnings = 0;
  int32_t do_line = 0;        // the last ":DO-" line read
  int32_t bad_mask_line = 0;  // its record is already reported
  Need needs[k_producer_count];
  int32_t word_line = 0;  // of the record being checked
  // The findings wait for the head, which needs the whole load.
  TextBuffer findings = {.bytes = findings_bytes, .capacity = k_findings_bytes};
  TextBuffer head = {.bytes = head_bytes, .capacity = k_head_bytes};
  TextBuffer last_line = {.bytes = last_line_bytes,
                          .capacity = k_last_line_bytes};
  char findings_bytes[k_findings_bytes];
  char head_bytes[k_head_bytes];
  char last_line_bytes[k_last_line_bytes];
  // The plurals in text order, for the noun-and-plural check.
  const unsigned char* plurals[k_max_category_words + k_spare_list_entries];
};
VerifyState state;

std::string_view word_file_name() { return state.word_path.view(); }
std::string_view structure_file_name() { return state.structure_path.view(); }

// A limit as the messages write it, with a comma every three digits.
struct Grouped {
  int32_t n;
};
void put(TextBuffer* buffer, Grouped g) {
  if (g.n >= 1000) {
    put(buffer, Grouped{g.n / 1000});
    ShortString digits = number_to_text(1000 + g.n % 1000);
    put_all(buffer, ',', part_of(digits.view(), 1));
  } else {
    ::put(buffer, g.n);
  }
}

// "1,023rd" and the like.
struct Ordinal {
  int32_t n;
};
void put(TextBuffer* buffer, Ordinal o) {
  int tens = o.n % 100;
  int ones = o.n % 10;
  std::string_view suffix = "th";
  if (tens < 11 || tens > 13)
    suffix = ones == 1 ? "st" : ones == 2 ? "nd" : ones == 3 ? "rd" : "th";
  put_all(buffer, Grouped{o.n}, suffix);
}
using ::put;

// Starts a finding: FILE:LINE: error: (no line when line is 0).
void begin(std::string_view file, int32_t line, bool error) {
  (error ? state.errors : state.warnings)++;
  put(&state.findings, file);
  if (line > 0) put_all(&state.findings, ':', line);
  put(&state.findings, error ? ": error: " : ": warning: ");
}

template <typename... Parts>
void word_finding(int32_t line, bool error, const Parts&... parts) {
  begin(word_file_name(), line, error);
  put_all(&state.findings, parts...);
  end_line(&state.findings);
}
template <typename... Parts>
void structure_finding(int32_t line, bool error, const Parts&... parts) {
  begin(structure_file_name(), line, error);
  put_all(&state.findings, parts...);
  end_line(&state.findings);
}

void word_sink(int32_t line, bool error, std::string_view message) {
  word_finding(line, error, message);
}
void structure_sink(int32_t line, bool error, std::string_view message) {
  structure_finding(line, error, message);
}

std::string_view category_name(int k) {
  return category_report_name(static_cast<WordCategory>(k));
}

void need(int producer, bool in_words, int32_t line) {
  if (!state.needs[producer].needed)
    state.needs[producer] = {true, in_words, line};
}

void form_finding(std::string_view what, std::string_view word,
                  const ShortString& made) {
  word_finding(state.word_line, false, what, " of ", Quoted{word}, " is ",
               Quoted{made.view()});
}

int32_t number(int n) { return static_cast<int32_t>(n); }

void check_stored_word(const ToolEvent& event) {
  int32_t line = event.line;
  std::string_view word = event.text;
  int mask = event.number;
  if ((mask & k_category_mask_bits) == 0) {
    word_finding(line, true, "mask ", number(mask),
                 " names no category: ", Quoted{word},
                 " is loaded but never drawn");
    return;
  }
  if ((mask & ~k_category_mask_bits) != 0)
    word_finding(line, false, "mask ", number(mask),
                 " has bit 14 set, which names no category");
  check_word_characters(line, word, word_sink);
  note_long_word(line, event.record, mask);
  for (char c : word) {
    int p = slot_code_index(c);
    if (p >= 0) need(p, true, line);
  }
  if (names_category(mask, WordCategory::Exclams) &&
      word.size() > k_exclam_length) {
    ShortString cut(word);
    cut.cut_whole(k_exclam_length);
    word_finding(line, false, "exclamation ", Quoted{word}, " is cut to ",
                 number(k_exclam_length), " characters: ", Quoted{cut.view()});
  }
  if (names_category(mask, WordCategory::Transitions) &&
      word.size() > k_trans_length)
    word_finding(line, false, "transition ", Quoted{word}, " is cut to ",
                 number(k_trans_length), " characters");
  if (needs_expansion(word)) return;
  state.word_line = line;
  check_word_forms(word, mask, form_finding);
}

void word_event(const ToolEvent& event) {
  int32_t line = event.line;
  if (line == state.bad_mask_line) return;
  Quoted word{event.text};
  switch (static_cast<WordRecordFate>(event.detail)) {
    case WordRecordFate::Stored:
      check_stored_word(event);
      break;
    case WordRecordFate::Empty:
      word_finding(line, true, "mask ", event.number,
                   " with no word after it; the word must stand on the same "
                   "line");
      break;
    case WordRecordFate::NotPositive:
      word_finding(line, true, "mask ", event.number, " is not above 0: ", word,
                   " is not loaded");
      break;
    case WordRecordFate::CategoryFull:
      word_finding(line, true, word,
                   " is not loaded: a category it names already holds ",
                   Grouped{k_max_category_words}, " words");
      break;
    case WordRecordFate::TotalFull:
      word_finding(line, true, word, " is not loaded: the file has given ",
                   Grouped{k_max_total_words}, " words already");
      break;
    case WordRecordFate::NoMemory:
      word_finding(line, true, word, " is not loaded: no memory");
      break;
  }
}

bool is_do_line(std::string_view text) {
  return starts_with_upper(text, ":DO-");
}

void listen(const ToolEvent& event) {
  switch (event.kind) {
    case tool_event_type(WordFileEvent::Record):
      word_event(event);
      break;
    case tool_event_type(WordFileEvent::MaskInvalid):
      state.bad_mask_line = event.line;
      if (!check_comment_style_mask(event.line, event.text, word_sink))
        word_finding(event.line, true, "mask ", Quoted{event.text},
                     " is not a number (the run would stop with error 106)");
      break;
    case tool_event_type(WordFileEvent::TextCut):
      word_finding(event.line, false,
                   "line longer than 255 characters: the word keeps its first "
                   "254");
      break;
    case tool_event_type(StructureFileEvent::LineCut):
      structure_finding(event.line, false,
                        "line longer than 255 characters is cut");
      break;
    case tool_event_type(StructureFileEvent::Line):
      if (event.detail == static_cast<int32_t>(StructureLineFate::Stored) &&
          is_do_line(event.text))
        state.do_line = event.line;
      break;
    case tool_event_type(StructureFileEvent::Stop):
      if (event.detail == static_cast<int32_t>(StructureLineFate::StoreFull))
        structure_finding(event.line, true, "the structure store of ",
                          Grouped{k_structure_store_bytes},
                          " bytes is full: this line and the rest of the file "
                          "are not loaded");
      else
        structure_finding(event.line, true, "the ", Ordinal{k_max_templates},
                          " template header: reading stops here, this "
                          "template is empty and the rest of the file is not "
                          "loaded");
      break;
    default:
      break;
  }
}

// The keyword an author most likely meant, or empty: the keyword with
// blanks around it, one or two letters more ("NAMES"), or one fewer.
std::string_view likely_keyword(std::string_view written) {
  ShortString upper = upper_case(trim(ShortString(written)));
  std::string_view u = upper.view();
  int exact = keyword_index(u);
  if (exact >= 0) return k_producers[exact].keyword;
  std::string_view named = keyword_for_category_name(u);
  if (!named.empty()) return named;
  for (const ProducerEntry& p : k_producers) {
    std::string_view k = p.keyword;
    if (u.size() > k.size() && u.size() <= k.size() + 2 && u.starts_with(k))
      return k;
    if (u.size() + 1 == k.size() && k.starts_with(u)) return k;
  }
  return std::string_view();
}

void check_colon_line(int32_t line, std::string_view text,
                      const StoredLine& stored) {
  if (stored.kind == LineKind::End || is_do_line(text)) return;
  if (stored.variable < 0) {
    structure_finding(line, false, Quoted{text},
                      " assigns no variable (the form is :V=KEYWORD, V one of "
                      "@ # $ % & *); it only makes a draw");
    return;
  }
  if (stored.keyword >= 0) return;
  std::string_view meant = likely_keyword(part_of(text, 3));
  begin(structure_file_name(), line, true);
  put_all(&state.findings, "unknown keyword ", Quoted{part_of(text, 3)},
          " draws a word of a random category");
  if (!meant.empty()) put_all(&state.findings, "; did you mean ", meant, "?");
  end_line(&state.findings);
}

// Walks every template as expansion would, in store order.
void check_templates() {
  const StructureTable& table = structure_table();
  const LoadIndex& index = load_index();
  int template_number = 0;
  for (int i = 0; i < index.structure_count; ++i) {
    const StoredLine& stored = table.stored_lines[i];
    const unsigned char* record = table.structure_store + stored.position;
    std::string_view text(reinterpret_cast<const char*>(record + 1), record[0]);
    int32_t line = index.structure_line[i];
    if (stored.kind == LineKind::Header) {
      ++template_number;
      start_template_checks(table, index, i);
      continue;
    }
    if (template_number == 0) {
      // With no template at all, one finding says so for every line.
      if (!is_do_line(text) && stored.kind != LineKind::End &&
          !check_line_look(line, text, false, structure_sink) &&
          table.template_count > 0)
        structure_finding(line, true, Quoted{text},
                          " stands before the first template header (a line "
                          "starting with \"-\") and is never used");
      continue;
    }
    if (stored.kind == LineKind::Sentence) {
      check_sentence_line(line, text, structure_sink);
      continue;
    }
    check_colon_line(line, text, stored);
    note_assignment(line, stored, structure_sink);
    if (stored.keyword >= 0) need(stored.keyword, false, line);
    if (stored.kind == LineKind::End) break;
  }
}

void check_forced_choice() {
  const StructureTable& table = structure_table();
  const Settings& s = settings();
  // A :DO- line of 0 or less is the file's way to force nothing; DO= is
  // there to force a choice, so it must name one.
  int32_t forced = s.do_given ? s.do_choice : table.forced_choice;
  if (!s.do_given && forced <= 0) return;
  int32_t last = table.choice_count;
  if (forced >= 1 && forced <= last) return;
  begin(structure_file_name(), s.do_given ? 0 : state.do_line, true);
  if (s.do_given) put_all(&state.findings, "DO=", forced, ": ");
  put_all(&state.findings, "forced choice ", forced,
          forced < 1 ? " is not a choice: the choices run from 1 to "
                     : " is past the last choice, ",
          last,
          s.no_builtin ? " (templates only)"
                       : " (templates, then 3 outbursts, then 10 built-in "
                         "patterns)");
  end_line(&state.findings);
}

// Every producer a needed one calls is needed for the same reason.
void close_needs() {
  for (bool changed = true; changed;) {
    changed = false;
    for (int p = 0; p < k_producer_count; ++p) {
      if (!state.needs[p].needed) continue;
      for (int q = 0; q < k_producer_count; ++q) {
        if (!(k_producers[p].calls & (1u << q)) || state.needs[q].needed)
          continue;
        state.needs[q] = state.needs[p];
        changed = true;
      }
    }
  }
}

void put_need(const Need& need) {
  if (need.line == 0) {
    put(&state.findings,
        "the built-in patterns and outbursts (NOBUILTIN leaves them "
        "out)");
    return;
  }
  put_all(&state.findings,
          need.in_words ? word_file_name() : structure_file_name(), ':',
          need.line);
}

void check_needed_categories() {
  const Settings& s = settings();
  if (structure_table().template_count > 0 && !s.no_builtin) {
    uint16_t calls = k_outburst_calls | k_builtin_calls;
    for (int p = 0; p < k_producer_count; ++p)
      if (calls & (1u << p)) need(p, false, 0);
  }
  close_needs();
  const WordStore& store = word_store();
  bool reported[k_category_count] = {};
  for (int p = 0; p < k_producer_count; ++p) {
    if (!state.needs[p].needed) continue;
    for (int k = 0; k < k_category_count; ++k) {
      if (!(k_producers[p].draws & (1u << k)) || store.filled_count[k] > 0 ||
          reported[k])
        continue;
      reported[k] = true;
      begin(word_file_name(), 0, true);
      put_all(&state.findings, category_name(k), " holds no words, but ",
              k_producers[p].keyword, " draws from it (needed by ");
      put_need(state.needs[p]);
      put(&state.findings,
          "); it prints <BLEEP>, <WHEEZE> and the like instead");
      end_line(&state.findings);
    }
  }
  int adverbs = store.word_count[static_cast<int>(WordCategory::Adverbs)];
  if (state.needs[static_cast<int>(ProducerId::Adverb)].needed && adverbs > 0 &&
      adverbs < k_min_stored_adverbs)
    word_finding(0, false, "Adverbs holds ", number(adverbs),
                 " words: ADVERB draws a stored adverb only from 3 words on, "
                 "so these are never used");
}

std::string_view text_of(const unsigned char* word) {
  return std::string_view(reinterpret_cast<const char*>(word + 1), word[0]);
}

// A category nests without end when every word of it holds a slot code
// whose producer always draws from a category that nests without end.
void check_endless_nesting() {
  const WordStore& store = word_store();
  bool endless[k_category_count];
  for (int k = 0; k < k_category_count; ++k)
    endless[k] = store.filled_count[k] > 0;
  for (bool changed = true; changed;) {
    changed = false;
    for (int k = 0; k < k_category_count; ++k) {
      if (!endless[k]) continue;
      for (int i = 0; i < store.filled_count[k] && endless[k]; ++i) {
        bool nests = false;
        for (char c : text_of(store.word_lists[k][i])) {
          int p = slot_code_index(c);
          if (p >= 0 && k_producers[p].always_draws >= 0 &&
              endless[k_producers[p].always_draws])
            nests = true;
        }
        if (!nests) {
          endless[k] = false;
          changed = true;
        }
      }
    }
  }
  for (int k = 0; k < k_category_count; ++k) {
    if (!endless[k]) continue;
    const unsigned char* first = store.word_lists[k][0];
    word_finding(word_line_of(first), false, "every word of ", category_name(k),
                 " holds a slot code that leads back into it (as ",
                 Quoted{text_of(first)},
                 "): it nests to the bound and repeats itself");
  }
}

bool text_less(const unsigned char* a, const unsigned char* b) {
  return text_of(a) < text_of(b);
}

// A noun that also stands as a plural on a line of its own; a record that
// names both is a form finding of its own.
void check_noun_and_plural() {
  const WordStore& store = word_store();
  const unsigned char** plurals = state.plurals;
  int n = store.filled_count[static_cast<int>(WordCategory::Plurals)];
  const unsigned char** list =
      store.word_lists[static_cast<int>(WordCategory::Plurals)];
  if (n == 0) return;
  std::copy(list, list + n, plurals);
  std::sort(plurals, plurals + n, text_less);
  int nouns = store.filled_count[static_cast<int>(WordCategory::Nouns)];
  for (int i = 0; i < nouns; ++i) {
    const unsigned char* noun = store.word_lists[0][i];
    if (needs_expansion(text_of(noun))) continue;
    auto [from, to] = std::equal_range(plurals, plurals + n, noun, text_less);
    bool elsewhere = false;
    for (auto p = from; p != to; ++p) elsewhere |= *p != noun;
    if (!elsewhere) continue;
    ShortString made = plural_of(ShortString(text_of(noun)));
    word_finding(
        word_line_of(noun), false, Quoted{text_of(noun)},
        " is listed both as noun and as plural: PLURAL can still make ",
        Quoted{made.view()});
  }
}

void write_head() {
  const LoadIndex& index = load_index();
  const WordStore& store = word_store();
  const StructureTable& table = structure_table();
  TextBuffer& head = state.head;
  put_all(&head, "Word file:      ", index.word_path.view());
  end_line(&head);
  put_all(&head, "  ", index.word_lines, " lines, ", store.total_words,
          " words stored");
  end_line(&head);
  int column = 1;
  put(&head, ' ');
  for (int k = 0; k < k_category_count; ++k) {
    ShortString count = number_to_text(store.filled_count[k]);
    int width =
        1 + static_cast<int>(category_name(k).size()) + 1 + count.length();
    if (column + width > 78) {
      end_line(&head);
      put(&head, ' ');
      column = 1;
    }
    put_all(&head, ' ', category_name(k), ' ', count.view());
    column += width;
  }
  end_line(&head);
  put_all(&head, "Structure file: ", index.structure_path.view());
  end_line(&head);
  put_all(&head, "  ", index.structure_lines, " lines, ",
          number(table.template_count), " templates, ",
          number(table.store_used), " of ", number(k_structure_store_bytes),
          " store bytes used");
  end_line(&head);
  write_lines(&head);
}

}  // namespace

int verify_data_files() {
  // Made in place: the record holds its own buffers, too large for a copy
  // on the stack.
  new (&state) VerifyState;
  init_structure_checks();
  init_word_form_checks();
  const Settings& s = settings();
  state.word_path = resolve_file_name(s.word_file);
  state.structure_path = resolve_file_name(s.structure_file);
  // A file in another encoding gets one finding and keeps the rest quiet.
  bool readable = true;
  ShortString found;
  if (find_file(s.word_file, &found))
    readable &= check_file_text(found, false, word_sink);
  if (find_file(s.structure_file, &found))
    readable &= check_file_text(found, true, structure_sink);
  bool loaded = load_data_files_for_tool(readable ? listen : nullptr, true);
  tool_hook = ToolHook();
  if (!loaded) return 1;
  if (readable) {
    check_template_count(structure_table(), load_index(), structure_sink);
    check_templates();
    check_forced_choice();
    if (!s.do_given)
      check_forced_line(structure_table(), load_index(), state.do_line,
                        structure_sink);
    check_long_words(structure_file_name(), word_sink);
    check_needed_categories();
    check_endless_nesting();
    check_noun_and_plural();
  }
  write_head();
  write_lines(&state.findings);
  TextBuffer& last = state.last_line;
  put_all(&last, state.errors, state.errors == 1 ? " error, " : " errors, ",
          state.warnings, state.warnings == 1 ? " warning" : " warnings");
  end_line(&last);
  write_lines(&last);
  return state.errors > 0 ? 1 : 0;
}
