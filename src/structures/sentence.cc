#include "structures/sentence.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <new>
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
  // Wraps around on the longest runs; the driver only compares two counts.
  uint32_t pieces_passed = 0;
};
SentenceState state;

// The variable a character names, -1 for none, by table: every character
// of every sentence line is looked up. The kind of a character is 1 for a
// variable character, 2 for the article mark and 0 for the rest, so that
// the kinds of a value's characters OR-ed together tell what it holds.
constexpr char k_article_mark = '[';
constexpr uint8_t k_variable_kind = 1;
constexpr uint8_t k_mark_kind = 2;
struct VariableTable {
  int8_t index[256];
  uint8_t kind[256];
};
constexpr VariableTable make_variable_table() {
  VariableTable table = {};
  for (int8_t& entry : table.index) entry = -1;
  for (int v = 0; v < k_variable_count; ++v) {
    table.index[static_cast<unsigned char>(k_variable_chars[v])] =
        static_cast<int8_t>(v);
    table.kind[static_cast<unsigned char>(k_variable_chars[v])] =
        k_variable_kind;
  }
  table.kind[static_cast<unsigned char>(k_article_mark)] = k_mark_kind;
  return table;
}
constexpr VariableTable k_variable_table = make_variable_table();

int variable_index(char c) {
  return k_variable_table.index[static_cast<unsigned char>(c)];
}

// The six values of one expansion. A value is clean when it holds no
// variable character (always so for words, whose variable characters are
// slot codes), which lets a pass step over it once put in; it is simple
// when it is clean, not empty and holds no "[", which lets a line take all
// its values in one walk.
struct Variables {
  ShortString value[k_variable_count];
  bool clean[k_variable_count] = {true, true, true, true, true, true};
  bool simple[k_variable_count] = {};
};

void mark_value(Variables* variables, int v) {
  const ShortString& value = variables->value[v];
  unsigned kinds = 0;
  for (int i = 0; i < value.length(); ++i)
    kinds |= k_variable_table.kind[static_cast<unsigned char>(value[i])];
  variables->clean[v] = (kinds & k_variable_kind) == 0;
  variables->simple[v] = kinds == 0 && !value.empty();
}

// Variable v has just received a text: it keeps the first 100 characters.
void settle_variable(Variables* variables, int v) {
  variables->value[v].cut(k_variable_length);
  mark_value(variables, v);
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
  int value_end = keep + value.length();
  if (value_end > ShortString::k_max_length) value_end = ShortString::k_max_length;
  int rest = length - i;
  if (rest > ShortString::k_max_length - value_end)
    rest = ShortString::k_max_length - value_end;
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

// The passes in one walk over the stored line, when every variable it uses
// is simple: each variable character then takes its value once, left to
// right, and the article mark before it is the stored character. No
// replacement shortens the text, so the cut at 255 characters keeps what
// the passes would keep. Returns false, line unfinished, on any other value.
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
      if (!variables.simple[v]) return false;
      line->append(text + copied, i - copied);
      copied = i + 1;
      // A variable character past the cut is never reached, and the "["
      // before it stays.
      if (line->length() == ShortString::k_max_length) return true;
      const ShortString& value = variables.value[v];
      if (i > 0 && text[i - 1] == k_article_mark) {
        line->cut(line->length() - 1);
        line->append(indefinite_article(value));
      }
      line->append(value);
    }
  }
  line->append(text + copied, length - copied);
  return true;
}

// A stored line, its variable characters marked in the table.
void put_in_variables(std::string_view stored, const Variables& variables,
                      ShortString* line) {
  const StructureTable& table = structure_table();
  size_t first = static_cast<size_t>(
      stored.data() - reinterpret_cast<const char*>(table.structure_store));
  if (put_in_simple_values(stored, table.variable_bits, first, variables, line))
    return;
  *line = ShortString(stored);
  put_in_variables_by_passes(line, variables);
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

constexpr size_t k_shortest_keyword = 3;
constexpr size_t k_longest_keyword = 6;

// A keyword of up to seven characters as one number: byte i its i-th
// character upper-cased as upper_case does (a to z only), the top byte its
// length, so that a NUL byte in a line cannot pass for a shorter keyword.
constexpr uint64_t packed_upper(std::string_view text) {
  uint64_t packed = static_cast<uint64_t>(text.size()) << 56;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    packed |= static_cast<uint64_t>(static_cast<unsigned char>(c)) << (8 * i);
  }
  return packed;
}

// packed_upper of a text of 3 to 6 characters without a loop: every
// assignment line asks, and a loop's end would fall at a different place
// each time. The letters are upper-cased all at once in the 64-bit word.
uint64_t packed_upper_keyword(std::string_view text) {
  // Byte i of the word must be character i.
  if constexpr (std::endian::native != std::endian::little)
    return packed_upper(text);
  // Loaded as two overlapping pieces and joined in registers: bytes put
  // through memory one by one would be read back whole before they land.
  const char* at = text.data();
  size_t size = text.size();
  uint64_t chars;
  if (size == k_shortest_keyword) {
    uint16_t head;
    std::memcpy(&head, at, 2);
    chars = head | uint64_t{static_cast<unsigned char>(at[2])} << 16;
  } else {
    uint32_t head;
    uint32_t tail;
    std::memcpy(&head, at, 4);
    std::memcpy(&tail, at + size - 4, 4);
    chars = head | uint64_t{tail} << (8 * (size - 4));
  }
  constexpr uint64_t k_ones = 0x0101010101010101u;
  constexpr uint64_t k_high = 0x8080808080808080u;
  uint64_t low7 = chars & ~k_high;
  uint64_t from_a = low7 + k_ones * (0x80 - 'a');       // high bit: >= 'a'
  uint64_t past_z = low7 + k_ones * (0x80 - 'z' - 1);   // high bit: > 'z'
  uint64_t lower = from_a & ~past_z & ~chars & k_high;  // a to z, below 128
  return (chars - (lower >> 2)) | static_cast<uint64_t>(size) << 56;
}

// The keywords by a perfect hash: one multiply puts each packed keyword in
// a slot of its own, and the keyword found there is compared whole.
constexpr int k_keyword_slot_bits = 6;
struct KeywordHash {
  uint64_t multiplier = 0;
  int8_t keyword[1 << k_keyword_slot_bits] = {};  // index + 1, 0 for none
  uint64_t packed[std::size(k_keywords)] = {};
};

constexpr int keyword_slot(uint64_t packed, uint64_t multiplier) {
  return static_cast<int>((packed * multiplier) >> (64 - k_keyword_slot_bits));
}

constexpr KeywordHash make_keyword_hash() {
  KeywordHash hash;
  for (size_t k = 0; k < std::size(k_keywords); ++k)
    hash.packed[k] = packed_upper(k_keywords[k].name);
  // Odd multipliers in turn until no two keywords share a slot.
  for (uint64_t multiplier = 0x9E3779B97F4A7C15u; hash.multiplier == 0;
       multiplier += 2) {
    int8_t slots[1 << k_keyword_slot_bits] = {};
    bool distinct = true;
    for (size_t k = 0; k < std::size(k_keywords) && distinct; ++k) {
      int slot = keyword_slot(hash.packed[k], multiplier);
      distinct = slots[slot] == 0;
      slots[slot] = static_cast<int8_t>(k + 1);
    }
    if (!distinct) continue;
    hash.multiplier = multiplier;
    for (int slot = 0; slot < (1 << k_keyword_slot_bits); ++slot)
      hash.keyword[slot] = slots[slot];
  }
  return hash;
}
constexpr KeywordHash k_keyword_hash = make_keyword_hash();

// The producer of a keyword (compared upper-cased), nullptr for none.
using Producer = ShortString (*)();
Producer keyword_producer(std::string_view keyword) {
  if (keyword.size() < k_shortest_keyword || keyword.size() > k_longest_keyword)
    return nullptr;
  uint64_t packed = packed_upper_keyword(keyword);
  int slot = keyword_slot(packed, k_keyword_hash.multiplier);
  int k = k_keyword_hash.keyword[slot] - 1;
  if (k < 0 || k_keyword_hash.packed[k] != packed) return nullptr;
  return k_keywords[k].producer;
}

// An assignment line, or any other colon line: the fallback word of a
// random category is drawn for every one of them, also when the keyword's
// producer then replaces it. v is the variable named, -1 for none.
void assign_from_line(std::string_view line, int v, Variables* variables) {
  Producer producer =
      keyword_producer(line.size() > 3 ? line.substr(3) : std::string_view());
  auto category =
      static_cast<WordCategory>(random_below(k_fallback_categories));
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

// trim without the copy.
void trim_in_place(ShortString* line) {
  auto blank = [](char c) { return c == ' ' || c == '\b'; };
  char* text = line->mutable_data();
  int end = line->length();
  while (end > 0 && blank(text[end - 1])) --end;
  int start = 0;
  while (start < end && blank(text[start])) ++start;
  if (start > 0) std::memmove(text, text + start, static_cast<size_t>(end - start));
  line->set_length(end - start);
}

void expand_sentence_line(std::string_view stored, const Variables& variables,
                          int* pieces) {
  ShortString line;
  put_in_variables(stored, variables, &line);
  trim_in_place(&line);
  bool end_line = is_end_line(line.view());
  line += ' ';
  if (line[0] == '-' || end_line) return;
  ++*pieces;
  if (*pieces == 1) line[0] = upper_char(line[0]);
  pass_to_sink(line);
}

// Reads the store in place. The loader keeps lines trimmed, so a record is
// already the trimmed line. The header that ends a template would expand to
// a line starting with "-", which is never passed, so it is not expanded.
void expand_template(int k) {
  const StructureTable& table = structure_table();
  Variables variables;
  uint16_t cursor = table.template_start[k];
  stored_record(table, &cursor);
  int pieces = 0;
  for (;;) {
    std::string_view line = stored_record(table, &cursor);
    if (line.empty()) {
      // Never stored by the loader.
    } else if (line[0] == ':') {
      // Variable characters have no letter case.
      int v = line.size() >= 3 && line[2] == '=' ? variable_index(line[1]) : -1;
      assign_from_line(line, v, &variables);
      if (is_end_line(line)) break;
    } else if (line[0] == '-') {
      break;
    } else {
      expand_sentence_line(line, variables, &pieces);
    }
    if (cursor >= table.store_used) break;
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

int32_t pieces_passed() { return static_cast<int32_t>(state.pieces_passed); }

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
                                         const ShortString* values) {
  Variables variables;
  for (int v = 0; v < k_variable_count; ++v) {
    variables.value[v] = values[v];
    mark_value(&variables, v);
  }
  uint64_t variable_bits[(ShortString::k_max_length + 63) / 64] = {};
  for (int i = 0; i < line.length(); ++i)
    if (is_variable_char(line[i]))
      variable_bits[i / 64] |= uint64_t{1} << (i % 64);
  ShortString result;
  if (!put_in_simple_values(line.view(), variable_bits, 0, variables,
                            &result)) {
    result = line;
    put_in_variables_by_passes(&result, variables);
  }
  return result;
}
