#include "structures/sentence.h"

#include <cstring>
#include <string_view>

#include "forms/compound.h"
#include "forms/inflection.h"
#include "output/line_output.h"
#include "structures/builtin.h"
#include "structures/structure_file.h"
#include "util/random.h"
#include "util/text.h"
#include "vocabulary/word_draw.h"
#include "vocabulary/word_store.h"

SentenceSink sentence_sink = write_sentence_line;

namespace {

constexpr int k_outburst_choices = 3;
constexpr int k_builtin_choices = 10;
// Every category but Transitions.
constexpr int k_fallback_categories = 13;
constexpr int k_variable_count = 6;
constexpr char k_variable_chars[k_variable_count] = {'@', '#', '$',
                                                     '%', '&', '*'};
// A template variable is narrower than a ShortString.
constexpr int k_variable_length = 100;
// A value holding its own variable character would make the passes repeat
// without end; real templates settle in two or three.
constexpr int k_max_substitution_passes = 64;

struct Keyword {
  std::string_view name;
  ShortString (*producer)();
};
constexpr Keyword k_keywords[] = {
    {"NOUN", produce_noun},     {"PREP", produce_prep},
    {"EXCLAM", produce_exclam}, {"PLURAL", produce_plural},
    {"VERB", produce_verb},     {"ADVERB", produce_adverb},
    {"ADJ", produce_adj},       {"NAME", produce_name},
    {"PVERB", produce_pverb},   {"SNOUN", produce_snoun},
    {"PLACE", produce_place},   {"TRANS", produce_trans},
    {"OBJ", produce_obj},       {"NESS", produce_ness},
    {"PHRASE", produce_phrase}, {"PLVERB", produce_plverb},
};

struct SentenceState {
  int32_t pieces_passed = 0;
};
SentenceState state;

// The variable a character names, -1 for none, by table: every character
// of every sentence line is looked up.
struct VariableTable {
  int8_t index[256];
};
constexpr VariableTable make_variable_table() {
  VariableTable table = {};
  for (int8_t& entry : table.index) entry = -1;
  for (int v = 0; v < k_variable_count; ++v)
    table.index[static_cast<unsigned char>(k_variable_chars[v])] =
        static_cast<int8_t>(v);
  return table;
}
constexpr VariableTable k_variable_table = make_variable_table();

int variable_index(char c) {
  return k_variable_table.index[static_cast<unsigned char>(c)];
}

// Replaces the character at 1-based position i (and, with the article
// mark, the "[" before it) by value, keeping at most 255 characters.
void replace_at(ShortString* line, int i, bool article,
                const ShortString& value) {
  char* text = line->mutable_data();
  int length = line->length();
  int keep = article ? i - 2 : i - 1;
  int value_end = keep + value.length();
  if (value_end > ShortString::k_max_length) value_end = ShortString::k_max_length;
  int rest = length - i;
  if (rest > ShortString::k_max_length - value_end)
    rest = ShortString::k_max_length - value_end;
  std::memmove(text + value_end, text + i, static_cast<size_t>(rest));
  std::memcpy(text + keep, value.data(), static_cast<size_t>(value_end - keep));
  line->set_length(value_end + rest);
}

// One pass over the positions the line had when it began; the scan runs on
// into text just put in. At one position the six variables are tested in
// their order, each against the character standing there by then, so only
// a variable later in the order can follow a replacement there.
bool substitution_pass(ShortString* line, const ShortString* variables) {
  bool substituted = false;
  int pass_length = line->length();
  for (int i = 1; i <= pass_length && i <= line->length(); ++i) {
    int v = variable_index((*line)[i - 1]);
    if (v < 0) continue;
    bool article = i > 1 && (*line)[i - 2] == '[';
    for (;;) {
      replace_at(line, i, article,
                 article ? with_article(variables[v]) : variables[v]);
      substituted = true;
      if (i > line->length()) break;
      int next = variable_index((*line)[i - 1]);
      if (next <= v) break;
      v = next;
    }
  }
  return substituted;
}

void put_in_variables(ShortString* line, const ShortString* variables) {
  for (int pass = 0; pass < k_max_substitution_passes; ++pass)
    if (!substitution_pass(line, variables)) break;
}

ShortString assigned_value(const ShortString& up) {
  ShortString value =
      draw_word(static_cast<WordCategory>(random_below(k_fallback_categories)));
  std::string_view keyword =
      up.length() > 3 ? up.view().substr(3) : std::string_view();
  for (const Keyword& k : k_keywords)
    if (k.name == keyword) return k.producer();
  return value;
}

// ":END" in any letter case; the text is trimmed.
bool is_end_line(std::string_view text) {
  return text.size() == 4 && text[0] == ':' && upper_char(text[1]) == 'E' &&
         upper_char(text[2]) == 'N' && upper_char(text[3]) == 'D';
}

void expand_sentence_line(std::string_view stored, const ShortString* variables,
                          int* pieces) {
  ShortString line(stored);
  put_in_variables(&line, variables);
  line = trim(line);
  bool end_line = is_end_line(line.view());
  line += ' ';
  if (line[0] == '-' || end_line) return;
  ++*pieces;
  if (*pieces == 1) line[0] = upper_char(line[0]);
  pass_to_sink(line);
}

// Reads the store in place. The loader keeps lines trimmed, so a record is
// already the trimmed line.
void expand_template(int k) {
  ShortString variables[k_variable_count];
  uint16_t cursor = structure_table().template_start[k];
  next_stored_view(&cursor);
  int pieces = 0;
  for (;;) {
    std::string_view line = next_stored_view(&cursor);
    bool last_line = false;
    if (line.empty()) {
      // Never stored by the loader.
    } else if (line[0] == ':') {
      ShortString up = upper_case(ShortString(line));
      ShortString value = assigned_value(up);
      int v = up.length() >= 3 && up[2] == '=' ? variable_index(up[1]) : -1;
      if (v >= 0) variables[v] = cut_to(value, k_variable_length);
      last_line = is_end_line(line);
    } else {
      expand_sentence_line(line, variables, &pieces);
      last_line = line[0] == '-';
    }
    if (last_line || store_exhausted(cursor)) break;
  }
}

void make_outburst() {
  if (!catchphrase.empty()) {
    pass_to_sink(capitalize_first(outburst_word()) + "! ");
    if (random_below(3) == 0)
      pass_to_sink(capitalize_first(outburst_word()) + "! ");
    return;
  }
  ShortString x = random_below(2) == 0 ? capitalize_first(produce_exclam())
                                       : capitalize_first(produce_adverb());
  pass_to_sink(x + "! ");
  catchphrase = x;
  if (random_below(3) == 0)
    pass_to_sink(capitalize_first(outburst_word()) + "! ");
}

}  // namespace

void init_sentences() {
  state = SentenceState();
  sentence_sink = write_sentence_line;
}

void set_sentence_sink(SentenceSink sink) { sentence_sink = sink; }

void write_sentence_line(const ShortString& piece) { write_line(piece); }

void produce_sentence(int16_t choice) {
  restart_producer_budget();
  if (!structure_table().structures_loaded) load_structure_file();
  if (choice < 0) return;
  const StructureTable& table = structure_table();
  int templates = table.template_count;
  int last = templates + k_outburst_choices + k_builtin_choices;
  int k = choice == 0 ? random_below(last) + 1 : choice;
  if (k > last) k = last;
  if (templates == 0) return;
  if (table.forced_choice > 0) k = table.forced_choice;
  if (k <= templates) {
    expand_template(k);
  } else if (k <= templates + k_outburst_choices) {
    make_outburst();
  } else {
    produce_builtin_sentence();
  }
}

int32_t pieces_passed() { return state.pieces_passed; }

ShortString capitalize_first(const ShortString& text) {
  ShortString result = text;
  if (!result.empty()) result[0] = upper_char(result[0]);
  return result;
}

ShortString outburst_word() {
  if (random_below(5) != 0) return catchphrase;
  if (random_below(2) == 0) return produce_adverb();
  return produce_exclam() + "!";
}

void pass_to_sink(const ShortString& piece) {
  ++state.pieces_passed;
  sentence_sink(piece);
}

ShortString put_in_variables_for_testing(const ShortString& line,
                                         const ShortString* variables) {
  ShortString result = line;
  put_in_variables(&result, variables);
  return result;
}
