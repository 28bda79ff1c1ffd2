#include "structures/sentence.h"

#include <bit>
#include <cstring>
#include <new>
#include <string_view>

#include "forms/compound.h"
#include "forms/inflection.h"
#include "output/line_output.h"
#include "platform/arena.h"
#include "structures/builtin.h"
#include "structures/structure_file.h"
#include "util/random.h"
#include "util/settings.h"
#include "util/text.h"
#include "util/tool_hook.h"
#include "vocabulary/producers.h"
#include "vocabulary/word_draw.h"
#include "vocabulary/word_store.h"

SentenceSink sentence_sink = write_sentence_line;

namespace {

// Every category but Transitions.
constexpr int k_fallback_categories = 13;
// A template variable is narrower than a ShortString.
constexpr int k_variable_length = 100;
// A value holding its own variable character would make the passes repeat
// without end; real templates settle in two or three.
constexpr int k_max_substitution_passes = 64;

struct SentenceState {
  // Wraps around on the longest runs; the driver only compares two counts.
  uint32_t pieces_passed = 0;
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

// The six values of one expansion. A value is clean when it holds no
// variable character, which lets a pass step over it once put in.
//
// Every value is the text of a producer or a draw: the draw expands each
// slot code, the six variable characters among them, and replaces each
// "[", and no producer adds either. So a line whose values are all
// non-empty takes them in one walk, with the result of the passes; only a
// line with an empty value, after which the next character may be tested
// again at the same position, needs the passes.
struct Variables {
  ShortString value[k_variable_count];
  bool clean[k_variable_count] = {true, true, true, true, true, true};
};

bool holds_variable_char(const ShortString& text) {
  for (int i = 0; i < text.length(); ++i)
    if (variable_index(text[i]) >= 0) return true;
  return false;
}

// For the passes, which only some lines need.
void mark_clean_values(Variables* variables) {
  for (int v = 0; v < k_variable_count; ++v)
    variables->clean[v] = !holds_variable_char(variables->value[v]);
}

// Variable v has just received a text: it keeps the first 100 characters.
void settle_variable(Variables* variables, int v) {
  variables->value[v].cut_whole(k_variable_length);
}

// Replaces the character at 1-based position i (and, with the article
// mark, the "[" before it) by value, keeping at most 255 characters.
// Returns the position of the last character put in (i - 1 or i - 2 when
// nothing was).
int replace_at(ShortString* line, int i, bool article,
               const ShortString& value) {
  char* text = line->mutable_data();
  int length = line->length();
  int keep = article ? i - 2 : i - 1;
  int whole = keep + value.length() + (length - i);
  if (whole > ShortString::k_max_length) {
    // Joined in full first, so that the cut sees the character it falls in.
    char joined[3 * ShortString::k_max_length];
    std::memcpy(joined, text, static_cast<size_t>(keep));
    std::memcpy(joined + keep, value.data(),
                static_cast<size_t>(value.length()));
    std::memcpy(joined + keep + value.length(), text + i,
                static_cast<size_t>(length - i));
    int n = whole_character_limit(joined, ShortString::k_max_length, whole);
    std::memcpy(text, joined, static_cast<size_t>(n));
    line->set_length(n);
    int value_end = keep + value.length();
    return value_end < n ? value_end : n;
  }
  int value_end = keep + value.length();
  int rest = length - i;
  std::memmove(text + value_end, text + i, static_cast<size_t>(rest));
  std::memcpy(text + keep, value.data(), static_cast<size_t>(value_end - keep));
  line->set_length(value_end + rest);
  return value_end;
}

// One pass over the positions the line had when it began, from `start`
// (1-based; every position before it holds no variable character); the
// scan runs on into text just put in. At one position the six variables
// are tested in their order, each against the character standing there by
// then, so only a variable later in the order can follow a replacement
// there. Returns whether anything was replaced and sets *next_start to the
// first position that still holds a variable character, 0 for none: the
// pass after it then substitutes, and one after a 0 would change nothing.
bool substitution_pass(ShortString* line, const Variables& variables,
                       int start, int* next_start) {
  bool substituted = false;
  int left_at = 0;
  int pass_length = line->length();
  int i = start;
  for (; i <= pass_length && i <= line->length(); ++i) {
    int v = variable_index((*line)[i - 1]);
    if (v < 0) continue;
    bool article = i > 1 && (*line)[i - 2] == k_article_mark;
    int last_put_in;
    for (;;) {
      if (article) {
        last_put_in =
            replace_at(line, i, true, with_article(variables.value[v]));
      } else {
        last_put_in = replace_at(line, i, false, variables.value[v]);
      }
      substituted = true;
      if (i > line->length()) break;
      int next = variable_index((*line)[i - 1]);
      if (next <= v) {
        if (next >= 0 && left_at == 0) left_at = i;
        break;
      }
      v = next;
    }
    // The article is "a " or "an ", so a clean value leaves nothing to find
    // up to its end.
    if (variables.clean[v] && last_put_in > i) i = last_put_in;
  }
  // Positions before i hold no variable character but the ones left above;
  // an article only ever replaces the "[" before i with a letter.
  for (; left_at == 0 && i <= line->length(); ++i)
    if (variable_index((*line)[i - 1]) >= 0) left_at = i;
  *next_start = left_at;
  return substituted;
}

void put_in_variables_by_passes(ShortString* line, const Variables& variables) {
  int start = 1;
  for (int pass = 0; pass < k_max_substitution_passes; ++pass) {
    if (!substitution_pass(line, variables, start, &start) || start == 0)
      break;
  }
}

// Short runs of the stored line are copied as blocks: the line lies in the
// structure store, in the heap arena, or (in tests) in a ShortString.
static_assert(ShortString::k_block <= k_arena_read_room);

// The passes in one walk over the stored line, when no variable it uses is
// empty: each variable character then takes its value once, left to right,
// and the article mark before it is the stored character. No replacement
// shortens the text, so the cut at 255 characters keeps what the passes
// would keep. Returns false, line unfinished, on an empty value.
//
// The variable characters are the set bits from bit `first` on of
// variable_bits, one bit for each character of the line.
bool put_in_simple_values(std::string_view stored,
                          const uint64_t* variable_bits, size_t first,
                          const Variables& variables, ShortString* line) {
  const char* text = stored.data();
  size_t length = stored.size();
  line->clear();
  size_t copied = 0;  // characters of the stored line already handled
  size_t end = first + length;
  for (size_t word = first / 64; length > 0 && word <= (end - 1) / 64; ++word) {
    uint64_t bits = variable_bits[word];
    if (word == first / 64) bits &= ~uint64_t{0} << (first % 64);
    if (word == (end - 1) / 64 && end % 64 != 0)
      bits &= ~(~uint64_t{0} << (end % 64));
    for (; bits != 0; bits &= bits - 1) {
      size_t i =
          word * 64 + static_cast<size_t>(std::countr_zero(bits)) - first;
      int v = variable_index(text[i]);
      line->append_padded(text + copied, i - copied);
      copied = i + 1;
      // A variable character past the cut is never reached, and the "["
      // before it stays.
      if (line->length() == ShortString::k_max_length) return true;
      const ShortString& value = variables.value[v];
      if (i > 0 && text[i - 1] == k_article_mark) {
        line->cut(line->length() - 1);
        line->append(indefinite_article(value));
      }
      if (value.empty()) return false;
      line->append(value);
    }
  }
  line->append_padded(text + copied, length - copied);
  return true;
}

// The line, its variable characters the set bits from bit `first` on of
// variable_bits.
void put_in_variables(std::string_view stored, const uint64_t* variable_bits,
                      size_t first, Variables* variables, ShortString* line) {
  if (put_in_simple_values(stored, variable_bits, first, *variables, line))
    return;
  mark_clean_values(variables);
  *line = ShortString(stored);
  put_in_variables_by_passes(line, *variables);
}

bool holds_article_mark(const ShortString& text) {
  return text.view().find(k_article_mark) != std::string_view::npos;
}

// Upper-cased as upper_case does (a to z only), text equals keyword.
bool equals_upper(std::string_view text, std::string_view keyword) {
  if (text.size() != keyword.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != keyword[i]) return false;
  }
  return true;
}

// assign_from_line as a listening tool hears it: the same draws in the
// same order, with the line, the end of the fallback draw and the value.
[[gnu::cold, gnu::noinline]] void traced_assignment(const StoredLine& line,
                                                    Variables* variables) {
  const StructureTable& table = structure_table();
  ToolEvent start(ToolEventKind::AssignmentStart);
  start.line = static_cast<int32_t>(&line - table.stored_lines);
  start.number = line.variable;
  start.detail = line.keyword;
  report_to_tool(start);
  auto category =
      static_cast<WordCategory>(random_below(k_fallback_categories));
  ShortString value;
  if (line.keyword < 0) {
    value = draw_word(category);
  } else {
    draw_word(category);  // the draws of skip_word, which stays inlined
    report_generation(ToolEventKind::FallbackDrawn, 0);
    value = k_producers[line.keyword].produce();
  }
  if (line.variable >= 0) {
    variables->value[line.variable] = value;
    settle_variable(variables, line.variable);
    value = variables->value[line.variable];
  }
  ToolEvent done(ToolEventKind::AssignmentDone);
  done.text = value.view();
  report_to_tool(done);
}

// A colon line: the fallback word of a random category is drawn for every
// one of them, also when the keyword's producer then replaces it.
void assign_from_line(const StoredLine& line, Variables* variables) {
  Producer producer =
      line.keyword >= 0 ? k_producers[line.keyword].produce : nullptr;
  auto category =
      static_cast<WordCategory>(random_below(k_fallback_categories));
  int v = line.variable;
  if (v < 0) {
    skip_word(category);
    if (producer != nullptr) producer();
    return;
  }
  // The value is made in its variable's place (a ShortString has nothing to
  // destroy), not copied there.
  ShortString* slot = &variables->value[v];
  if (producer == nullptr) {
    ::new (slot) ShortString(draw_word(category));
  } else {
    skip_word(category);
    ::new (slot) ShortString(producer());
  }
  settle_variable(variables, v);
}

bool is_end_line(std::string_view text) { return equals_upper(text, ":END"); }


// A sentence line of the store, its variable characters marked there.
void expand_sentence_line(std::string_view stored, Variables* variables,
                          int* pieces) {
  const StructureTable& table = structure_table();
  size_t first = static_cast<size_t>(
      stored.data() - reinterpret_cast<const char*>(table.structure_store));
  ShortString line;
  put_in_variables(stored, table.variable_bits, first, variables, &line);
  trim_in_place(&line);
  bool end_line = is_end_line(line.view());
  line += ' ';
  if (line[0] == '-' || end_line) return;
  ++*pieces;
  if (*pieces == 1) capitalize_in_place(&line);
  pass_to_sink(line);
}

// Goes through the template's lines as the loader classified them, reading
// sentence lines in place (the loader keeps lines trimmed). The header that
// ends a template would expand to a line starting with "-", which is never
// passed, so it is not expanded. The store ends with the end record, so
// every template ends at a header or an end line. Kept out of line: inlined
// into the run's loop it would leave its own helpers out of line.
[[gnu::noinline]] void expand_template(int k) {
  const StructureTable& table = structure_table();
  Variables variables;
  int pieces = 0;
  for (const StoredLine* line = table.stored_lines + table.template_line[k] + 1;
       line->kind != LineKind::Header; ++line) {
    if (line->kind == LineKind::Sentence) {
      const unsigned char* at = table.structure_store + line->position;
      expand_sentence_line(
          std::string_view(reinterpret_cast<const char*>(at + 1), at[0]),
          &variables, &pieces);
      continue;
    }
    if (tool_listening()) [[unlikely]]
      traced_assignment(*line, &variables);
    else
      assign_from_line(*line, &variables);
    if (line->kind == LineKind::End) break;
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
  if (choice < 0) return;
  const StructureTable& table = structure_table();
  int templates = table.template_count;
  int last = table.choice_count;
  int k = choice == 0 ? random_below(last) + 1 : choice;
  if (k > last) k = last;
  if (templates == 0) return;
  if (table.forced_choice > 0) k = table.forced_choice;
  // Templates only: a forced choice past them passes nothing.
  if (k > last && last == templates) return;
  if (tool_listening()) [[unlikely]] {
    SentenceKind kind = k <= templates ? SentenceKind::Template
                        : k <= templates + k_outburst_choices
                            ? SentenceKind::Outburst
                            : SentenceKind::Builtin;
    report_generation(ToolEventKind::SentenceChoice, k,
                      static_cast<int32_t>(kind));
  }
  if (k <= templates) {
    expand_template(k);
  } else if (k <= templates + k_outburst_choices) {
    make_outburst();
  } else {
    produce_builtin_sentence();
  }
}

int32_t pieces_passed() { return static_cast<int32_t>(state.pieces_passed); }

ShortString capitalize_first(const ShortString& text) {
  ShortString result = text;
  capitalize_in_place(&result);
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
                                         const ShortString* values) {
  Variables variables;
  for (int v = 0; v < k_variable_count; ++v) variables.value[v] = values[v];
  uint64_t variable_bits[(ShortString::k_max_length + 63) / 64] = {};
  for (int i = 0; i < line.length(); ++i)
    if (is_variable_char(line[i]))
      variable_bits[i / 64] |= uint64_t{1} << (i % 64);
  // Values a producer cannot return go through the passes directly.
  for (const ShortString& value : variables.value) {
    if (holds_variable_char(value) || holds_article_mark(value)) {
      mark_clean_values(&variables);
      ShortString result = line;
      put_in_variables_by_passes(&result, variables);
      return result;
    }
  }
  ShortString result;
  put_in_variables(line.view(), variable_bits, 0, &variables, &result);
  return result;
}
