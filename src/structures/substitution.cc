#include "structures/substitution.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "forms/inflection.h"
#include "platform/arena.h"
#include "structures/structure_file.h"
#include "util/utf8.h"
#include "vocabulary/word_draw.h"

namespace {

// A value holding its own variable character would make the passes repeat
// without end; real templates settle in two or three.
constexpr int k_max_substitution_passes = 64;

bool holds_variable_char(const ShortString& text) {
  for (int i = 0; i < text.length(); ++i)
    if (variable_index(text[i]) >= 0) return true;
  return false;
}

// For the passes, which only some lines need: every value made, the
// unassigned ones empty, and the clean ones marked.
void prepare_for_passes(Variables* variables) {
  for (int v = 0; v < k_variable_count; ++v) {
    if (!variables->is_assigned(v)) {
      ::new (&variables->value[v]) ShortString();
      variables->note_assigned(v);
    }
    variables->clean[v] = !holds_variable_char(variables->value[v]);
  }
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

// Bytes that decide a cut at 255 characters: a split character is seen
// from at most three bytes past the cut.
constexpr size_t k_cut_decided = ShortString::k_max_length + 4;
// The most a walk joins: short of k_cut_decided, then a whole run of the
// line, copied in blocks.
constexpr size_t k_joined_bytes =
    k_cut_decided + ShortString::k_max_length + 2 * ShortString::k_block;

// Appends n bytes at joined + at in blocks (the source has a block of room)
// and returns the new end.
size_t join(char* joined, size_t at, const char* text, size_t n) {
  std::memcpy(joined + at, text, ShortString::k_block);  // most runs
  for (size_t i = ShortString::k_block; i < n; i += ShortString::k_block)
    std::memcpy(joined + at + i, text + i, ShortString::k_block);
  return at + n;
}

// The passes in one walk over the stored line, when no variable it uses is
// empty: each variable character then takes its value once, left to right,
// and the article mark before it is the stored character. No replacement
// shortens the text, so the line joined in full and cut once at 255
// characters is what the passes keep; the join stops once the cut is
// decided. Returns false, line unfinished, on an empty value.
//
// The variable characters are the set bits from bit `first` on of
// variable_bits, one bit for each character of the line.
bool put_in_simple_values(std::string_view stored,
                          const uint64_t* variable_bits, size_t first,
                          const Variables& variables, ShortString* line) {
  const char* text = stored.data();
  size_t length = stored.size();
  char joined[k_joined_bytes];
  size_t n = 0;       // bytes joined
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
      n = join(joined, n, text + copied, i - copied);
      copied = i + 1;
      // A variable character past the cut is never reached, and the "["
      // before it stays.
      if (n >= static_cast<size_t>(ShortString::k_max_length)) {
        line->assign_blocks(joined, n);
        return true;
      }
      // An unassigned value is empty: the passes take the line.
      if (!variables.is_assigned(v)) return false;
      const ShortString& value = variables.value[v];
      if (value.empty()) return false;
      if (i > 0 && text[i - 1] == k_article_mark) {
        const char* article = indefinite_article(value);
        joined[n - 1] = 'a';
        if (article[1] == 'n') joined[n++] = 'n';
        joined[n++] = ' ';
      }
      n = join(joined, n, value.data(), static_cast<size_t>(value.length()));
      if (n >= k_cut_decided) {
        line->assign_blocks(joined, n);
        return true;
      }
    }
  }
  n = join(joined, n, text + copied, length - copied);
  line->assign_blocks(joined, n);
  return true;
}

bool holds_article_mark(const ShortString& text) {
  return text.view().find(k_article_mark) != std::string_view::npos;
}


// The variable characters of a line of its own, as the loader marks them
// in the store.
struct LineBits {
  uint64_t bits[(ShortString::k_max_length + 63) / 64] = {};
};
LineBits variable_bits_of(const ShortString& line) {
  LineBits marks;
  mark_variable_chars(line.view(), 0, marks.bits);
  return marks;
}

void set_values(const ShortString* values, Variables* variables) {
  for (int v = 0; v < k_variable_count; ++v) {
    ::new (&variables->value[v]) ShortString(values[v]);
    variables->note_assigned(v);
    variables->length[v] = static_cast<uint8_t>(values[v].length());
  }
}

}  // namespace

int join_values(std::string_view stored, const LineSlot* slots, int slot_count,
                const Variables& variables, char* out) {
  const char* text = stored.data();
  size_t n = 0;
  size_t copied = 0;
  for (const LineSlot* slot = slots; slot != slots + slot_count; ++slot) {
    size_t i = slot->position;
    n = join(out, n, text + copied, i - copied);
    copied = i + 1;
    int v = slot->variable;
    size_t length = variables.length[v];
    if (n >= static_cast<size_t>(ShortString::k_max_length) || length == 0)
      return -1;
    const ShortString& value = variables.value[v];
    if (slot->article) {
      // The mark was copied with the run before: it becomes the article.
      out[n - 1] = 'a';
      if (indefinite_article(value)[1] == 'n') out[n++] = 'n';
      out[n++] = ' ';
    }
    n = join(out, n, value.data(), length);
  }
  n = join(out, n, text + copied, stored.size() - copied);
  if (n >= static_cast<size_t>(ShortString::k_max_length)) return -1;
  return static_cast<int>(n);
}

void put_in_variables(std::string_view stored, const uint64_t* variable_bits,
                      size_t first, Variables* variables, ShortString* line) {
  if (put_in_simple_values(stored, variable_bits, first, *variables, line))
    return;
  prepare_for_passes(variables);
  *line = ShortString(stored);
  put_in_variables_by_passes(line, *variables);
}

ShortString put_in_variables_by_passes_for_testing(const ShortString& line,
                                                   const ShortString* values) {
  Variables variables;
  set_values(values, &variables);
  prepare_for_passes(&variables);
  ShortString result = line;
  put_in_variables_by_passes(&result, variables);
  return result;
}

bool put_in_one_walk_for_testing(const ShortString& line,
                                 const ShortString* values,
                                 ShortString* result) {
  LineBits marks = variable_bits_of(line);
  Variables variables;
  set_values(values, &variables);
  return put_in_simple_values(line.view(), marks.bits, 0, variables, result);
}

bool join_values_for_testing(const ShortString& line, const ShortString* values,
                             ShortString* result) {
  LineSlot slots[ShortString::k_max_length];
  int count = find_line_slots(line.view(), slots);
  Variables variables;
  set_values(values, &variables);
  char joined[k_joined_line_bytes];
  int n = join_values(line.view(), slots, count, variables, joined);
  if (n < 0) return false;
  *result = ShortString(joined, static_cast<size_t>(n));
  return true;
}

ShortString put_in_variables_for_testing(const ShortString& line,
                                         const ShortString* values) {
  for (int v = 0; v < k_variable_count; ++v) {
    if (holds_variable_char(values[v]) || holds_article_mark(values[v]))
      return put_in_variables_by_passes_for_testing(line, values);
  }
  Variables variables;
  set_values(values, &variables);
  LineBits marks = variable_bits_of(line);
  ShortString result;
  put_in_variables(line.view(), marks.bits, 0, &variables, &result);
  return result;
}
