// The structure file and its table: every stored line as a length byte and
// its characters in one 32,768-byte store from the heap arena, with an
// index of the stored lines in which each template's header is found.
//
// The file is read line by line: CR, CR LF and a lone LF each end a line, a
// Ctrl-Z ends the file, and a line is cut to 255 characters (the rest of it
// is skipped). Each line is trimmed of spaces and backspaces. Empty lines
// and lines starting with ";" are not stored; a line starting with "-" is a
// template header; ":DO-n" sets forced_choice to the low 16 bits of n
// (the options may replace it after reading);
// ":END" (any case) is stored and ends reading.
//
// The store always ends with the five-byte end record ":END". A line is
// stored only while its record and the end record still fit; the first line
// that does not fit has no effect and ends reading. Reading also ends once
// 1,023 headers are stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/data_file.h"
#include "util/short_string.h"

struct Run;

constexpr int k_structure_store_bytes = 32768;

// The characters that name the six template variables in assignment lines
// and stand for their values in sentence lines.
constexpr int k_variable_count = 6;
constexpr char k_variable_chars[k_variable_count] = {'@', '#', '$',
                                                     '%', '&', '*'};
// The variable a character names, 0 to 5, or -1 for none; by table, as
// every character of every line is looked up.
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
inline constexpr VariableTable k_variable_table = make_variable_table();
constexpr int variable_index(char c) {
  return k_variable_table.index[static_cast<unsigned char>(c)];
}
constexpr bool is_variable_char(char c) { return variable_index(c) >= 0; }

// Sets bit p % 64 of bits[p / 64] for every variable character of text,
// p its position plus `first`.
inline void mark_variable_chars(std::string_view text, size_t first,
                                uint64_t* bits) {
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen characters at a time: a line holds a few variables at most.
  for (; i + 16 <= text.size(); i += 16) {
    __m128i block =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    __m128i found = _mm_setzero_si128();
    for (char c : k_variable_chars)
      found = _mm_or_si128(found, _mm_cmpeq_epi8(block, _mm_set1_epi8(c)));
    for (unsigned m = static_cast<unsigned>(_mm_movemask_epi8(found)); m != 0;
         m &= m - 1) {
      size_t p = first + i + static_cast<size_t>(__builtin_ctz(m));
      bits[p / 64] |= uint64_t{1} << (p % 64);
    }
  }
#endif
  for (; i < text.size(); ++i) {
    if (!is_variable_char(text[i])) continue;
    size_t p = first + i;
    bits[p / 64] |= uint64_t{1} << (p % 64);
  }
}
// After the templates, a sentence may be one of 3 outbursts or one of 10
// built-in patterns.
constexpr int k_outburst_choices = 3;
constexpr int k_builtin_choices = 10;

// Reading stops once this many headers are stored; the last of them then
// has no lines and expands to nothing.
constexpr int k_max_templates = 1023;

// What an expansion does with a stored line, decided once as the line is
// stored, so that no expansion parses a colon line again.
enum class LineKind : uint8_t {
  Sentence,  // variables put in, then passed on
  Colon,     // a fallback draw, the keyword's producer, maybe a variable
  End,       // the ":END" line: a colon line that ends its template
  Header,    // ends the template before it, never expanded
};
struct StoredLine {
  uint16_t position;  // of the record in the store
  LineKind kind;
  int8_t variable;  // Colon and End: the variable ":V=" names, else -1
  int8_t keyword;   // Colon and End: the keyword's producer number, else -1
  uint8_t slot_count;   // Sentence: its variable characters, else 0
  uint16_t first_slot;  // Sentence: the first of them in line_slots
};
// A variable character of a sentence line, found once as the line is
// stored, so that an expansion goes from value to value.
struct LineSlot {
  uint8_t position;  // in the line
  int8_t variable;
  bool article;  // the character before it is the article mark "["
};
// Writes the slots of a line of at most 255 characters to slots, which
// has room for one per character, and returns their number.
int find_line_slots(std::string_view line, LineSlot* slots);
// Every record is a length byte and at least one character.
constexpr int k_max_stored_lines = k_structure_store_bytes / 2;

struct StructureTable {
  unsigned char* structure_store = nullptr;
  uint16_t store_used = 0;
  int16_t template_count = 0;
  int16_t forced_choice = 0;  // 0 or less forces nothing
  // The choices a sentence is drawn among: the templates, then (unless
  // NOBUILTIN) 3 outbursts and 10 built-in patterns.
  int16_t choice_count = 0;
  bool structures_loaded = false;
  // Bit p % 64 of variable_bits[p / 64] is set when store byte p is a
  // variable character, found once as the line is stored, so that an
  // expansion goes to its variables without looking at every character.
  uint64_t variable_bits[k_structure_store_bytes / 64] = {};
  // One entry per stored record, in store order, the end record last;
  // template k's header is stored_lines[template_line[k]].
  const StoredLine* stored_lines = nullptr;
  const LineSlot* line_slots = nullptr;
  uint16_t template_line[k_max_templates + 2] = {};
};

// What a set keeps of its structure file.
struct StructureFileState {
  StructureTable table;
  // Kept apart from the table, whose start values are set often: only the
  // entries of stored lines are ever written.
  StoredLine lines[k_max_stored_lines + 1];
  // The variable characters of the sentence lines, in store order.
  LineSlot slots[k_structure_store_bytes];
  int slot_count = 0;
  int line_count = 0;
  // No line of a text without a byte from 128 up needs a look of its own.
  bool text_has_high_byte = false;
};

void init_structure_file(StructureFileState& state);

struct StructureOptions {
  // The outbursts and built-in patterns follow the templates among the
  // choices (NOBUILTIN clears it).
  bool builtins = true;
  // forced_choice replaces the file's ":DO-n" (the DO= option).
  bool force_choice = false;
  int32_t forced_choice = 0;  // as given; its low 16 bits are kept
};

// Reads the structure file or text into the table; writes nothing but the
// spinner ("- Sentences -" on the status line, turned every 256 lines).
// NotFound: no such file; NoMemory: the arena's largest block is smaller
// than the store, and nothing is stored; ReadFailed: a read failed.
LoadResult load_structure_file(Run& run, const DataSource& source,
                               const StructureOptions& options = {});

// The choice count and forced choice a load of the table's file with
// these options gives (the table's own are those of its load).
struct StructureChoices {
  int16_t choice_count;
  int16_t forced_choice;
};
StructureChoices choices_with(const StructureTable& table,
                              const StructureOptions& options);

// What the loader reports to a listening tool.
enum class StructureFileEvent : uint16_t {
  // line, text (trimmed), number (the store position, or -1 when not
  // stored), detail (a StructureLineFate).
  Line = 0x0200,
  LineCut,  // line: the line ran past 255 characters
  // Reading stopped before the end of the file: line (the last line read),
  // detail (a StructureLineFate: StoreFull or TemplateLimit).
  Stop,
};

enum class StructureLineFate : uint8_t {
  Stored,
  Blank,
  Comment,
  StoreFull,      // it does not fit; reading stops
  TemplateLimit,  // the last header that is read
};
