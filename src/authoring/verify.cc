#include "authoring/verify.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "authoring/load_index.h"
#include "authoring/word_checks.h"
#include "forms/compound.h"
#include "forms/inflection.h"
#include "output/line_output.h"
#include "structures/structure_file.h"
#include "util/settings.h"
#include "util/text.h"
#include "util/tool_hook.h"
#include "vocabulary/producers.h"
#include "vocabulary/word_draw.h"
#include "vocabulary/word_store.h"

namespace {

constexpr int k_exclam_length = 15;
constexpr int k_trans_length = 79;
constexpr int k_outburst_and_builtin_choices = 13;
constexpr int k_mask_category_bits = (1 << k_category_count) - 1;

// Who first needs a producer, for the message about an empty category.
struct Need {
  bool needed = false;
  std::string who;  // "FILE:LINE: ..." or "FILE: ..."
};

struct VerifyState {
  int errors = 0;
  int warnings = 0;
  int do_line = 0;  // the last ":DO-" line read
  int bad_mask_line = 0;  // its record is already reported
  std::vector<std::string> header_lines;  // findings wait for the head
  std::vector<std::string> findings;
  Need needs[k_producer_count];
  std::unordered_map<std::string, int> plural_line;  // Plurals words
  std::vector<std::pair<std::string, int>> nouns;    // Nouns words, lines
};
VerifyState state;

std::string word_file_name() { return load_index().word_path; }
std::string structure_file_name() { return load_index().structure_path; }

std::string at(const std::string& file, int line) {
  return line > 0 ? file + ":" + std::to_string(line) : file;
}

void finding(const std::string& where, bool error, const std::string& what) {
  (error ? state.errors : state.warnings)++;
  state.findings.push_back(where + (error ? ": error: " : ": warning: ") + what);
}

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

const char* category_name(int k) {
  return category_report_name(static_cast<WordCategory>(k));
}

void need(int producer, const std::string& who) {
  if (!state.needs[producer].needed) state.needs[producer] = {true, who};
}

// The slot codes and variable characters that stand right after a letter
// or digit, where an author most likely meant the character itself.
void check_literal_codes(const std::string& where, std::string_view word) {
  for (size_t i = 1; i < word.size(); ++i) {
    char c = word[i];
    if (slot_code_index(c) < 0) continue;
    char before = word[i - 1];
    bool alnum = (before >= 'a' && before <= 'z') ||
                 (before >= 'A' && before <= 'Z') ||
                 (before >= '0' && before <= '9');
    if (!alnum) continue;
    finding(where, false,
            std::string("\"") + c + "\" in " + quoted(word) +
                " is the slot code of " +
                std::string(k_producers[slot_code_index(c)].keyword) +
                ", not the character; no word can hold it as text");
    return;
  }
}

void check_stored_word(const ToolEvent& event) {
  std::string where = at(word_file_name(), event.line);
  std::string_view word = event.text;
  int mask = event.number;
  if ((mask & k_mask_category_bits) == 0) {
    finding(where, true,
            "mask " + std::to_string(mask) + " names no category: " +
                quoted(word) + " is loaded but never drawn");
    return;
  }
  if ((mask & ~k_mask_category_bits) != 0)
    finding(where, false,
            "mask " + std::to_string(mask) +
                " has bit 14 set, which names no category");
  check_literal_codes(where, word);
  for (char c : word) {
    int p = slot_code_index(c);
    if (p >= 0) need(p, where + ": " + quoted(word));
  }
  if ((mask & (1 << static_cast<int>(WordCategory::Exclams))) &&
      word.size() > k_exclam_length)
    finding(where, false,
            "exclamation " + quoted(word) + " is cut to 15 characters: " +
                quoted(word.substr(0, k_exclam_length)));
  if ((mask & (1 << static_cast<int>(WordCategory::Transitions))) &&
      word.size() > k_trans_length)
    finding(where, false,
            "transition " + quoted(word) + " is cut to 79 characters");
  if (needs_expansion(word)) return;
  for (const FormFinding& f : check_word_forms(word, mask))
    finding(where, false, f.message);
  std::string text(word);
  if (mask & (1 << static_cast<int>(WordCategory::Plurals)))
    state.plural_line.emplace(text, event.line);
  if (mask & (1 << static_cast<int>(WordCategory::Nouns)))
    state.nouns.emplace_back(text, event.line);
}

void word_event(const ToolEvent& event) {
  std::string where = at(word_file_name(), event.line);
  if (event.line == state.bad_mask_line) return;
  switch (static_cast<WordRecordFate>(event.detail)) {
    case WordRecordFate::Stored:
      check_stored_word(event);
      break;
    case WordRecordFate::Empty:
      finding(where, true,
              "mask " + std::to_string(event.number) +
                  " with no word after it; the word must stand on the same "
                  "line");
      break;
    case WordRecordFate::NotPositive:
      finding(where, true,
              "mask " + std::to_string(event.number) + " is not above 0: " +
                  quoted(event.text) + " is not loaded");
      break;
    case WordRecordFate::CategoryFull:
      finding(where, true,
              quoted(event.text) + " is not loaded: a category it names "
                                   "already holds 16,375 words");
      break;
    case WordRecordFate::TotalFull:
      finding(where, true,
              quoted(event.text) +
                  " is not loaded: the file has given 32,767 words already");
      break;
    case WordRecordFate::NoMemory:
      finding(where, true, quoted(event.text) + " is not loaded: no memory");
      break;
  }
}

void listen(const ToolEvent& event) {
  switch (event.kind) {
    case ToolEventKind::WordRecord:
      word_event(event);
      break;
    case ToolEventKind::WordMaskInvalid:
      state.bad_mask_line = event.line;
      finding(at(word_file_name(), event.line), true,
              "mask " + quoted(event.text) +
                  " is not a number (the run would stop with error 106)");
      break;
    case ToolEventKind::WordTextCut:
      finding(at(word_file_name(), event.line), false,
              "line longer than 255 characters: the word keeps its first "
              "254");
      break;
    case ToolEventKind::StructureLineCut:
      finding(at(structure_file_name(), event.line), false,
              "line longer than 255 characters is cut");
      break;
    case ToolEventKind::StructureLine:
      if (event.detail == static_cast<int32_t>(StructureLineFate::Stored) &&
          event.text.size() >= 4 && upper_char(event.text[0]) == ':' &&
          upper_char(event.text[1]) == 'D' && upper_char(event.text[2]) == 'O' &&
          event.text[3] == '-')
        state.do_line = event.line;
      break;
    case ToolEventKind::StructureStop:
      finding(at(structure_file_name(), event.line), true,
              event.detail == static_cast<int32_t>(StructureLineFate::StoreFull)
                  ? "the structure store of 32,768 bytes is full: this line "
                    "and the rest of the file are not loaded"
                  : "the 1,023rd template header: reading stops here, this "
                    "template is empty and the rest of the file is not "
                    "loaded");
      break;
    default:
      break;
  }
}

// The keyword an author most likely meant, or empty.
std::string_view likely_keyword(std::string_view written) {
  ShortString upper = upper_case(trim(ShortString(written)));
  int exact = keyword_index(upper.view());
  if (exact >= 0) return k_producers[exact].keyword;
  std::string_view best;
  for (const ProducerEntry& p : k_producers) {
    std::string_view u = upper.view();
    if (u.size() > p.keyword.size() && u.substr(0, p.keyword.size()) == p.keyword &&
        u.size() - p.keyword.size() <= 2)
      best = p.keyword;
    if (best.empty() && u.size() + 1 == p.keyword.size() &&
        p.keyword.substr(0, u.size()) == u)
      best = p.keyword;
  }
  return best;
}

void check_colon_line(const std::string& where, std::string_view text,
                      const StoredLine& line) {
  if (line.kind == LineKind::End) return;
  if (line.variable < 0) {
    ShortString upper = upper_case(ShortString(text));
    if (upper.view().substr(0, 4) == ":DO-") return;
    finding(where, false,
            quoted(text) + " assigns no variable (the form is :V=KEYWORD, V "
                           "one of @ # $ % & *); it only makes a draw");
    return;
  }
  if (line.keyword >= 0) return;
  std::string_view keyword = text.substr(3);
  std::string message = "unknown keyword " + quoted(keyword) +
                        " draws a word of a random category";
  std::string_view meant = likely_keyword(keyword);
  if (!meant.empty()) message += "; did you mean " + std::string(meant) + "?";
  finding(where, true, message);
}

// Walks every template as expansion would, in store order.
void check_templates() {
  const StructureTable& table = structure_table();
  const LoadIndex& index = load_index();
  std::string file = structure_file_name();
  int template_number = 0;
  bool assigned[k_variable_count] = {};
  int stored = static_cast<int>(index.structure_line.size());
  for (int i = 0; i < stored; ++i) {
    const StoredLine& line = table.stored_lines[i];
    const unsigned char* record = table.structure_store + line.position;
    std::string_view text(reinterpret_cast<const char*>(record + 1), record[0]);
    std::string where = at(file, index.structure_line[i]);
    if (line.kind == LineKind::Header) {
      ++template_number;
      for (bool& a : assigned) a = false;
      continue;
    }
    if (template_number == 0) {
      ShortString upper = upper_case(ShortString(text));
      if (upper.view().substr(0, 4) != ":DO-" && line.kind != LineKind::End)
        finding(where, true,
                quoted(text) + " stands before the first template header "
                               "(a line starting with \"-\") and is never used");
      continue;
    }
    if (line.kind == LineKind::Sentence) {
      for (char c : text) {
        if (!is_variable_char(c)) continue;
        int v = 0;
        while (k_variable_chars[v] != c) ++v;
        if (assigned[v]) continue;
        finding(where, true,
                std::string("variable ") + c +
                    " is used before this template assigns it; it stays "
                    "empty");
        assigned[v] = true;  // once per template
      }
      continue;
    }
    check_colon_line(where, text, line);
    if (line.variable >= 0) assigned[line.variable] = true;
    if (line.keyword >= 0) need(line.keyword, where + ": " + quoted(text));
    if (line.kind == LineKind::End) break;
  }
}

void check_forced_choice() {
  const StructureTable& table = structure_table();
  const Settings& s = settings();
  int forced = table.forced_choice;
  if (forced <= 0) return;
  int last = table.template_count +
             (s.no_builtin ? 0 : k_outburst_and_builtin_choices);
  if (forced <= last) return;
  std::string where = s.do_given ? structure_file_name() + ": DO=" +
                                       std::to_string(s.do_choice)
                                 : at(structure_file_name(), state.do_line);
  finding(where, true,
          "forced choice " + std::to_string(forced) + " is past the last "
              "choice, " + std::to_string(last) +
              (s.no_builtin ? " (templates only)" : " (templates, then 3 "
                                                    "outbursts, then 10 "
                                                    "built-in patterns)"));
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

void check_needed_categories() {
  const Settings& s = settings();
  if (structure_table().template_count > 0 && !s.no_builtin) {
    uint16_t calls = k_outburst_calls | k_builtin_calls;
    for (int p = 0; p < k_producer_count; ++p)
      if (calls & (1u << p))
        need(p, "the built-in patterns and outbursts (NOBUILTIN leaves them "
                "out)");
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
      finding(word_file_name(), true,
              std::string(category_name(k)) + " holds no words, but " +
                  std::string(k_producers[p].keyword) +
                  " draws from it (needed by " + state.needs[p].who +
                  "); it prints <BLEEP>, <WHEEZE> and the like instead");
    }
  }
  int adverbs = store.word_count[static_cast<int>(WordCategory::Adverbs)];
  if (state.needs[static_cast<int>(ProducerId::Adverb)].needed && adverbs > 0 &&
      adverbs < k_min_stored_adverbs)
    finding(word_file_name(), false,
            "Adverbs holds " + std::to_string(adverbs) +
                " words: ADVERB draws a stored adverb only from 3 words on, "
                "so these are never used");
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
        const unsigned char* word = store.word_lists[k][i];
        bool nests = false;
        for (int j = 1; j <= word[0] && !nests; ++j) {
          int p = slot_code_index(static_cast<char>(word[j]));
          nests = p >= 0 && k_producers[p].always_draws >= 0 &&
                  endless[k_producers[p].always_draws];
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
    finding(at(word_file_name(), word_line_of(first)), false,
            std::string("every word of ") + category_name(k) +
                " holds a slot code that leads back into it (as " +
                quoted(std::string_view(reinterpret_cast<const char*>(first + 1),
                                        first[0])) +
                "): it nests to the bound and repeats itself");
  }
}

void check_noun_and_plural() {
  for (const auto& [noun, line] : state.nouns) {
    auto found = state.plural_line.find(noun);
    if (found == state.plural_line.end() || found->second == line) continue;
    ShortString made = plural_of(ShortString(std::string_view(noun)));
    finding(at(word_file_name(), line), false,
            quoted(noun) + " is listed both as noun and as plural: PLURAL "
                           "can still make " +
                quoted(made.view()));
  }
}

void write_head() {
  const LoadIndex& index = load_index();
  const WordStore& store = word_store();
  const StructureTable& table = structure_table();
  write_line(ShortString(std::string_view("Word file:      " + index.word_path)));
  write_line(ShortString(std::string_view(
      "  " + std::to_string(index.word_lines) + " lines, " +
      std::to_string(store.total_words) + " words stored")));
  std::string counts = " ";
  for (int k = 0; k < k_category_count; ++k) {
    std::string item = std::string(" ") + category_name(k) + " " +
                       std::to_string(store.filled_count[k]);
    if (counts.size() + item.size() > 78) {
      write_line(ShortString(std::string_view(counts)));
      counts = " ";
    }
    counts += item;
  }
  write_line(ShortString(std::string_view(counts)));
  write_line(
      ShortString(std::string_view("Structure file: " + index.structure_path)));
  write_line(ShortString(std::string_view(
      "  " + std::to_string(index.structure_lines) + " lines, " +
      std::to_string(table.template_count) + " templates, " +
      std::to_string(table.store_used) + " of 32768 store bytes used")));
}

}  // namespace

int verify_data_files() {
  state = VerifyState();
  tool_hook.read_bad_masks_as_zero = true;
  bool loaded = load_data_files_for_tool(listen);
  tool_hook = ToolHook();
  if (!loaded) return 1;
  check_templates();
  check_forced_choice();
  check_needed_categories();
  check_endless_nesting();
  check_noun_and_plural();
  write_head();
  for (const std::string& f : state.findings) {
    // Findings may be longer than one ShortString: written in pieces.
    for (size_t i = 0; i < f.size(); i += ShortString::k_max_length)
      write_text(ShortString(std::string_view(f).substr(i, ShortString::k_max_length)));
    write_line("");
  }
  write_line(ShortString(std::string_view(
      std::to_string(state.errors) + (state.errors == 1 ? " error, " : " errors, ") +
      std::to_string(state.warnings) +
      (state.warnings == 1 ? " warning" : " warnings"))));
  return state.errors > 0 ? 1 : 0;
}
