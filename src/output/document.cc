#include "output/document.h"

#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <type_traits>

#include "engine/run.h"
#include "platform/console.h"
#include "util/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::string_view k_replacement = "\xEF\xBF\xBD";  // U+FFFD

// Sixteen bytes at a time: a test of a block is a few instructions, where
// a test of each byte is a few per byte.
using Block = signed char __attribute__((vector_size(16)));
using UnsignedBlock = unsigned char __attribute__((vector_size(16)));
constexpr size_t k_block = sizeof(Block);

// The same bytes as another type (not every library has std::bit_cast).
template <typename To, typename From>
inline To bytes_as(From from) {
  static_assert(sizeof(To) == sizeof(From));
  return __builtin_bit_cast(To, from);
}

// The sixteen bytes at text: the texts scanned here have room behind them.
inline Block block_at(const char* text) {
  Block b;
  std::memcpy(&b, text, k_block);
  return b;
}

// The bits of a block's first `left` bytes.
inline uint32_t within(uint32_t bits, size_t left) {
  return left < k_block ? bits & ((1u << left) - 1) : bits;
}

// One bit for each byte of a block that is all ones, the first byte lowest.
inline uint32_t bits_of(Block marks) {
#if defined(__SSE2__)
  return static_cast<uint32_t>(_mm_movemask_epi8(bytes_as<__m128i>(marks)));
#else
  uint32_t bits = 0;
  for (size_t k = 0; k < k_block; ++k)
    bits |= static_cast<uint32_t>(marks[k] & 1) << k;
  return bits;
#endif
}

// Bytes below 0x20 and from 0x80 on (as signed bytes, both are below 0x20).
inline Block controls_or_high(Block b) { return b < 0x20; }
// The same and DEL: every byte outside 0x20-0x7E, which the addition moves
// to the lowest signed values.
inline Block outside_printable(Block b) {
  auto moved = bytes_as<Block>(bytes_as<UnsignedBlock>(b) + 0x60);
  return moved > static_cast<signed char>(0xDE);
}
// Bytes from `low` to `high`.
// (moved so that `low` is the lowest signed byte: one comparison).
inline Block in_range(Block b, unsigned char low, unsigned char high) {
  auto moved = bytes_as<Block>(bytes_as<UnsignedBlock>(b) +
                               static_cast<unsigned char>(0x80 - low));
  return moved < static_cast<signed char>(-128 + (high - low) + 1);
}
// b is c or c with the low bits in `low` set.
inline Block equal_but(Block b, signed char low, signed char c) {
  return (b | low) == c;
}

// The ASCII bytes a format writes in a form of its own.
struct Specials {
  bool ascii[128];
};
constexpr Specials specials_of(std::string_view chars, bool controls,
                               char control_kept) {
  Specials t = {};
  for (char c : chars) t.ascii[static_cast<unsigned char>(c)] = true;
  if (controls) {
    for (int c = 0; c < 0x20; ++c) t.ascii[c] = c != control_kept;
  }
  return t;
}

inline char* put(char* to, std::string_view text) {
  std::memcpy(to, text.data(), text.size());
  return to + text.size();
}

// Texts longer than this are cleaned a slice at a time, so that their
// room stays small.
constexpr size_t k_slice = 1 << 14;

// The most bytes a format writes for one byte of text, and the room the
// block copies take past the end.
constexpr size_t k_most_per_byte = 6;
constexpr size_t k_slack = 2 * k_block;

struct Html {
  static constexpr bool replace_c1 = true;
  static constexpr Specials specials = specials_of("&<>\"'\x7F", true, '\t');
  // "&'" and "<>" differ from each other in one low bit.
  static Block marks(Block b) {
    return outside_printable(b) | (b == '"') | equal_but(b, 1, '\'') |
           equal_but(b, 2, '>');
  }
  static char* escape(char c, char* to) {
    switch (c) {
      case '&':
        return put(to, "&amp;");
      case '<':
        return put(to, "&lt;");
      case '>':
        return put(to, "&gt;");
      case '"':
        return put(to, "&quot;");
      case '\'':
        return put(to, "&#39;");
      default:  // control characters are errors in HTML text; a tab is not
        return put(to, k_replacement);
    }
  }
};

struct Json {
  static constexpr bool replace_c1 = false;
  static constexpr Specials specials = specials_of("\"\\", true, ' ');
  static Block marks(Block b) {
    return controls_or_high(b) | (b == '"') | (b == '\\');
  }
  static char* escape(char c, char* to) {
    switch (c) {
      case '"':
        return put(to, "\\\"");
      case '\\':
        return put(to, "\\\\");
      case '\n':
        return put(to, "\\n");
      case '\r':
        return put(to, "\\r");
      case '\t':
        return put(to, "\\t");
      default: {
        constexpr char k_hex[] = "0123456789abcdef";
        to = put(to, "\\u00");
        *to++ = k_hex[(c >> 4) & 0xF];
        *to++ = k_hex[c & 0xF];
        return to;
      }
    }
  }
};

// Every character that could start emphasis, code, a link, HTML or an
// entity is escaped wherever it stands. Control characters, which could
// end the line, are replaced as in HTML.
struct Markdown {
  static constexpr bool replace_c1 = true;
  static constexpr Specials specials =
      specials_of("\\`*_[]<>#&~|\x7F", true, '\t');
  // By ranges that hold a few more ("$%'()" "^" "{}"): one less,
  // "[\]^_`" and "{|}~" with DEL differ in one bit.
  static Block marks(Block b) {
    auto less = bytes_as<Block>(bytes_as<UnsignedBlock>(b) - 1);
    return controls_or_high(b) |
           in_range(less & static_cast<signed char>(0xDF), 'Z', '_') |
           in_range(b, '#', '*') | equal_but(b, 2, '>');
  }
  static char* escape(char c, char* to) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      return put(to, k_replacement);
    *to++ = '\\';
    *to++ = c;
    return to;
  }
};

// TEXT: the text as it is.
struct Plain {};

// Writes text to `to`, which has room for k_most_per_byte bytes a byte and
// k_slack more; returns the end. REQUIRES: k_block bytes readable past n. Runs
// of ordinary bytes are found and copied a block at a time: each special ASCII
// byte is escaped, valid UTF-8 characters are copied (the C1 controls replaced
// where the format says), and every byte that begins none becomes U+FFFD.
template <typename Format>
[[gnu::always_inline]] inline char* clean(const char* data, size_t n,
                                          char* to) {
  size_t i = 0;
  while (i < n) {
    Block b = block_at(data + i);
    uint32_t bits = bits_of(Format::marks(b));
    std::memcpy(to, &b, k_block);
    if (bits == 0 && n - i > k_block) [[likely]] {
      to += k_block;
      i += k_block;
      continue;
    }
    size_t left = n - i;
    if (left <= k_block) {
      bits = within(bits, left);
      if (bits == 0) return to + left;
    }
    auto at = static_cast<size_t>(std::countr_zero(bits));
    to += at;
    i += at;
    auto c = static_cast<unsigned char>(data[i]);
    if (c < 0x80) {
      to = Format::specials.ascii[c] ? Format::escape(static_cast<char>(c), to)
                                     : to + 1;
      ++i;
      continue;
    }
    // A stray continuation, an overlong form, a surrogate, a code past
    // U+10FFFF or a character cut short begins no character.
    auto length = static_cast<size_t>(valid_utf8_length(data, i, n));
    bool c1 = Format::replace_c1 && c == 0xC2 && length == 2 &&
              static_cast<unsigned char>(data[i + 1]) < 0xA0;
    if (length != 0 && !c1) {
      std::memcpy(to, data + i, length);
      to += length;
      i += length;
      continue;
    }
    to = put(to, k_replacement);
    i += c1 ? 2 : 1;
  }
  return to;
}

size_t leading_digits(std::string_view text) {
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
    ++digits;
  return digits;
}

// Markdown's marks that make a heading, a list, a quote, a rule or code
// only where a line begins: escaped there. `to` has room for the leading
// digits and 8 bytes more. Returns how much of the text it wrote.
size_t markdown_line_start(std::string_view text, char** to) {
  if (text.empty()) return 0;
  char first = text[0];
  if (first == '\t') {
    // An entity is no indentation: no code block.
    *to = put(*to, "&#9;");
    return 1;
  }
  if (first == '-' || first == '+' || first == '=') {
    *(*to)++ = '\\';
    return 0;
  }
  size_t digits = leading_digits(text);
  if (digits > 0 && digits < text.size() &&
      (text[digits] == '.' || text[digits] == ')')) {
    *to = put(*to, text.substr(0, digits));
    *(*to)++ = '\\';
    return digits;
  }
  return 0;
}

[[gnu::noinline]] void grow(Output* out, size_t n) {
  size_t capacity =
      out->capacity * 2 > out->size + n ? out->capacity * 2 : out->size + n;
  std::unique_ptr<char[]> grown(new char[capacity]);
  if (out->size > 0) std::memcpy(grown.get(), out->bytes.get(), out->size);
  out->bytes = std::move(grown);
  out->capacity = capacity;
}

// Room for n bytes (and k_slack more) at the end of the unwritten bytes.
[[gnu::always_inline]] inline char* room(Output* out, size_t n) {
  n += k_slack;
  if (out->capacity - out->size < n) [[unlikely]]
    grow(out, n);
  return out->bytes.get() + out->size;
}

// A text cleaned for a format into a std::string, for the public helpers.
template <typename Format>
void append_cleaned(std::string* out, std::string_view text, bool line_start) {
  std::string padded(text.size() + k_block, '\0');
  std::memcpy(padded.data(), text.data(), text.size());
  size_t old = out->size();
  out->resize(old + text.size() * k_most_per_byte + k_slack);
  char* to = out->data() + old;
  size_t done = line_start ? markdown_line_start(text, &to) : 0;
  to = clean<Format>(padded.data() + done, text.size() - done, to);
  out->resize(static_cast<size_t>(to - out->data()));
}

bool is_blank(char c) { return c == ' '; }

// The bits set in each byte value.
constexpr auto k_bits_set = [] {
  std::array<uint8_t, 256> t = {};
  for (int k = 0; k < 256; ++k)
    t[k] = static_cast<uint8_t>(std::popcount(static_cast<unsigned>(k)));
  return t;
}();

// The words of text: the bytes after a blank (or at the start) that are
// not blank themselves, a block at a time. REQUIRES: k_block bytes
// readable past n.
[[gnu::always_inline]] inline int64_t word_count(const char* data, size_t n) {
  int64_t count = 0;
  uint32_t blank_before = 1;
  size_t i = 0;
#if defined(__SSE2__)
  // Whole blocks: the starts summed in the vector, the blank before each
  // block shifted in from the one before.
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i one = _mm_set1_epi8(1);
  __m128i carry = _mm_cvtsi32_si128(0xFF);
  __m128i sums = _mm_setzero_si128();
  for (; n - i > k_block; i += k_block) {
    __m128i bytes;
    std::memcpy(&bytes, data + i, k_block);
    __m128i blanks = _mm_cmpeq_epi8(bytes, blank);
    __m128i before = _mm_or_si128(_mm_slli_si128(blanks, 1), carry);
    carry = _mm_srli_si128(blanks, 15);
    __m128i starts = _mm_and_si128(_mm_andnot_si128(blanks, before), one);
    sums = _mm_add_epi64(sums, _mm_sad_epu8(starts, _mm_setzero_si128()));
  }
  count = _mm_cvtsi128_si64(sums) +
          _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
  blank_before = static_cast<uint32_t>(_mm_cvtsi128_si32(carry)) & 1;
#endif
  for (; i < n; i += k_block) {
    uint32_t blanks = bits_of(block_at(data + i) == ' ');
    uint32_t starts = within(~blanks & ((blanks << 1) | blank_before), n - i);
    count += k_bits_set[starts & 0xFF] + k_bits_set[(starts >> 8) & 0xFF];
    blank_before = (blanks >> (k_block - 1)) & 1;
  }
  return count;
}

int characters(std::string_view text) {
  return utf8_character_count(text.data(), static_cast<int>(text.size()));
}

// The document goes out as it is made, in blocks that standard output
// takes best: however long a paragraph, it never gathers whole.
void put_out(Run& run) {
  DocumentState& state = run.document;
  console_write_past_discard(run, state.out.bytes.get(), state.out.size);
  state.out.size = 0;
}

inline void put_out_when_full(Run& run) {
  DocumentState& state = run.document;
  if (state.out.size >= state.block) [[unlikely]]
    put_out(run);
}

[[gnu::always_inline]] inline void append(Run& run, std::string_view text) {
  DocumentState& state = run.document;
  std::memcpy(room(&state.out, text.size()), text.data(), text.size());
  state.out.size += text.size();
}

// Text of a format, a slice at a time, so that its room stays small
// whatever the text's length. REQUIRES: k_block bytes readable past it.
template <typename Format>
[[gnu::always_inline]] inline void append_clean(Run& run, std::string_view text,
                                                bool line_start) {
  DocumentState& state = run.document;
  const char* data = text.data();
  size_t n = text.size();
  size_t i = 0;
  if (line_start && std::is_same_v<Format, Markdown>) {
    char* to = room(&state.out, leading_digits(text) + 8);
    char* start = to;
    i = markdown_line_start(text, &to);
    state.out.size += static_cast<size_t>(to - start);
  }
  if (n - i <= k_slice) [[likely]] {
    char* to = room(&state.out, (n - i) * k_most_per_byte);
    state.out.size +=
        static_cast<size_t>(clean<Format>(data + i, n - i, to) - to);
    return;
  }
  while (i < n) {
    size_t end = n - i > k_slice ? i + k_slice : n;
    // A slice ends where a character does.
    while (end < n &&
           is_continuation_byte(static_cast<unsigned char>(data[end])))
      ++end;
    char* to = room(&state.out, (end - i) * k_most_per_byte);
    char* after = clean<Format>(data + i, end - i, to);
    state.out.size += static_cast<size_t>(after - to);
    i = end;
    put_out_when_full(run);
  }
}

// Text of a sentence in a format. `line_start`: it begins a line
// (Markdown marks blocks there).
template <typename Format>
[[gnu::always_inline]] inline void write_text(Run& run, std::string_view text,
                                              bool line_start) {
  DocumentState& state = run.document;
  if constexpr (std::is_same_v<Format, Plain>) {
    append(run, text);
  } else {
    append_clean<Format>(run, text, line_start);
    if constexpr (std::is_same_v<Format, Json>)
      state.words += word_count(text.data(), text.size());
  }
}

void append_text(Run& run, std::string_view text, bool line_start) {
  DocumentState& state = run.document;
  switch (state.options.format) {
    case OutputFormat::Plain:
    case OutputFormat::Text:
      write_text<Plain>(run, text, line_start);
      break;
    case OutputFormat::Markdown:
      write_text<Markdown>(run, text, line_start);
      break;
    case OutputFormat::Html:
    case OutputFormat::HtmlPage:
      write_text<Html>(run, text, line_start);
      break;
    case OutputFormat::Json:
      write_text<Json>(run, text, line_start);
      break;
  }
}

// A sentence into a paragraph wrapped at the width, word by word, where
// the paragraph's last line left off: `gap` blanks stand before its first
// word. A word longer than the width stands alone on its line.
void append_wrapped(Run& run, std::string_view text, int gap) {
  DocumentState& state = run.document;
  int width = state.options.width;
  for (size_t i = 0; i < text.size();) {
    if (is_blank(text[i])) {
      ++gap;
      ++i;
      continue;
    }
    size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(i, end - i);
    int length = characters(word);
    if (state.line_open && state.column + gap + length > width) {
      append(run, "\n");
      state.line_open = false;
    }
    if (state.line_open) {
      for (int k = 0; k < gap; ++k) append(run, " ");
      state.column += gap + length;
    } else {
      state.column = length;
    }
    append_text(run, word, !state.line_open);
    state.line_open = true;
    gap = 0;
    i = end;
  }
}

std::string_view unit_name(CountUnit units) {
  switch (units) {
    case CountUnit::Lines:
      return "lines";
    case CountUnit::Sentences:
      return "sentences";
    case CountUnit::Paragraphs:
      return "paragraphs";
    case CountUnit::Words:
      return "words";
  }
  return "lines";
}

// What stands before a sentence that is not wrapped: the paragraph's
// start, or what parts it from the sentence before.
// Held in eight bytes, so that it is copied as one block.
struct Opening {
  char bytes[8];
  size_t size;
};
constexpr size_t k_most_opening = sizeof(Opening::bytes);
constexpr Opening opening(std::string_view text) {
  Opening o = {};
  for (size_t k = 0; k < text.size(); ++k) o.bytes[k] = text[k];
  o.size = text.size();
  return o;
}
template <typename Format>
[[gnu::always_inline]] inline const Opening& sentence_opening(Run& run,
                                                              bool first) {
  DocumentState& state = run.document;
  static constexpr Opening k_none = opening("");
  static constexpr Opening k_blank = opening(" ");
  if constexpr (std::is_same_v<Format, Plain>) {
    return first ? k_none : k_blank;
  } else if constexpr (std::is_same_v<Format, Markdown>) {
    static constexpr Opening k_line = opening("\n");
    return first
               ? (state.wrote_heading || state.paragraphs > 0 ? k_line : k_none)
               : k_blank;
  } else if constexpr (std::is_same_v<Format, Html>) {
    static constexpr Opening k_p = opening("<p>");
    return first ? k_p : k_blank;
  } else {
    static constexpr Opening k_first = opening("\n  [\"");
    static constexpr Opening k_next = opening(",\n  [\"");
    static constexpr Opening k_after = opening(", \"");
    return first ? (state.paragraphs > 0 ? k_next : k_first) : k_after;
  }
}

// The same as start_sentence writes it, for a wrapped one too.
template <typename Format>
[[gnu::always_inline]] inline void start_sentence(Run& run, bool first) {
  DocumentState& state = run.document;
  if constexpr (std::is_same_v<Format, Plain>) {
    // Wrapped paragraphs need an empty line to tell them apart.
    if (first && state.wrapped && state.paragraphs > 0) append(run, "\n");
    if (!first && !state.wrapped) append(run, " ");
  } else if constexpr (std::is_same_v<Format, Markdown>) {
    if (first && (state.wrote_heading || state.paragraphs > 0))
      append(run, "\n");
    if (!first && !state.wrapped) append(run, " ");
  } else if constexpr (std::is_same_v<Format, Html>) {
    append(run, first ? "<p>" : " ");
  } else {
    append(run,
           first ? (state.paragraphs > 0 ? ",\n  [\"" : "\n  [\"") : ", \"");
  }
  if (first) {
    state.line_open = false;
    state.column = 0;
  }
}

// A wrapped sentence, or a text too long for one room.
template <typename Format>
[[gnu::noinline]] void add_text_slowly(Run& run, std::string_view text,
                                       size_t trailing, bool line_start) {
  DocumentState& state = run.document;
  if (!state.sentence_started) {
    start_sentence<Format>(run, line_start);
    state.sentence_started = true;
    if (state.wrapped) {
      append_wrapped(run, text, line_start ? 0 : 1);
      return;
    }
  } else if (state.blanks_held > 0) {
    std::memset(room(&state.out, state.blanks_held), ' ', state.blanks_held);
    state.out.size += state.blanks_held;
  }
  write_text<Format>(run, text, line_start);
  state.blanks_held = trailing;
}

// A piece of the sentence: the blanks at the sentence's start dropped,
// those at its end held until more text follows them.
template <typename Format>
void add_piece_as(Run& run, std::string_view piece) {
  DocumentState& state = run.document;
  const char* data = piece.data();
  size_t start = 0;
  size_t end = piece.size();
  bool started = state.sentence_started;
  if (!started) {
    while (start < end && is_blank(data[start])) ++start;
    if (start == end) return;
  }
  while (end > start && is_blank(data[end - 1])) --end;
  size_t trailing = piece.size() - end;
  if (end == start) {
    state.blanks_held += trailing;
    return;
  }
  std::string_view text(data + start, end - start);
  bool line_start = !started && state.paragraph_sentences == 0;
  if (!state.wrapped && text.size() <= k_slice) [[likely]] {
    // The common case in one room: what parts the text from what stands
    // before it, then the text (a prefix at a line's start is made of
    // bytes of the text, at most 6 for each).
    char* to = room(&state.out, text.size() * k_most_per_byte +
                                    state.blanks_held + k_most_opening);
    if (!started) {
      const Opening& o = sentence_opening<Format>(run, line_start);
      std::memcpy(to, o.bytes, k_most_opening);
      to += o.size;
      state.sentence_started = true;
    } else {
      std::memset(to, ' ', state.blanks_held);
      to += state.blanks_held;
    }
    if constexpr (std::is_same_v<Format, Plain>) {
      // A piece has room behind it to be read in blocks.
      for (size_t k = 0; k < text.size(); k += k_block)
        std::memcpy(to + k, text.data() + k, k_block);
      to += text.size();
    } else {
      size_t done = 0;
      if constexpr (std::is_same_v<Format, Markdown>)
        if (line_start) done = markdown_line_start(text, &to);
      to = clean<Format>(text.data() + done, text.size() - done, to);
      if constexpr (std::is_same_v<Format, Json>)
        state.words += word_count(text.data(), text.size());
    }
    state.out.size = static_cast<size_t>(to - state.out.bytes.get());
    state.blanks_held = trailing;
    return;
  }
  add_text_slowly<Format>(run, text, trailing, line_start);
}

using PieceWriter = void (*)(Run& run, std::string_view piece);
PieceWriter piece_writer_of(OutputFormat format) {
  switch (format) {
    case OutputFormat::Plain:
    case OutputFormat::Text:
      break;
    case OutputFormat::Markdown:
      return add_piece_as<Markdown>;
    case OutputFormat::Html:
    case OutputFormat::HtmlPage:
      return add_piece_as<Html>;
    case OutputFormat::Json:
      return add_piece_as<Json>;
  }
  return add_piece_as<Plain>;
}

void add_held(Run& run) {
  DocumentState& state = run.document;
  state.add_piece(run,
                  std::string_view(state.held.bytes.get(), state.held.size));
  state.held.size = 0;
}

}  // namespace

DocumentOptions document_options_of(const Settings& s, uint32_t seed) {
  return DocumentOptions{
      .format = s.format,
      .heading = !s.quiet,
      .width = s.width_given ? s.width : static_cast<int16_t>(0),
      .seed = seed,
      .units = s.units,
      .target = s.line_target};
}

void init_document(Run& run) { run.document = DocumentState(); }

void begin_document(Run& run, const DocumentOptions& options) {
  DocumentState& state = run.document;
  init_document(run);
  state.options = options;
  state.open = true;
  state.wrapped =
      options.width > 0 && (options.format == OutputFormat::Text ||
                            options.format == OutputFormat::Markdown);
  state.add_piece = piece_writer_of(options.format);
  begin_console_discard(run);
  state.block = console_block_bytes();
  room(&state.out, state.block + (1 << 12));
  room(&state.held, 1 << 12);
  switch (options.format) {
    case OutputFormat::Markdown:
      if (options.heading) append(run, "# Babblewright\n");
      state.wrote_heading = options.heading;
      break;
    case OutputFormat::HtmlPage:
      append(run,
             "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
             "<meta charset=\"utf-8\">\n<title>Babblewright</title>\n"
             "</head>\n<body>\n");
      break;
    case OutputFormat::Json: {
      // As SEED= reads it back: above 2147483647 a decimal seed is
      // negative, and the one seed whose decimal SEED= refuses is written
      // in the hexadecimal form it takes.
      auto seed = static_cast<int32_t>(options.seed);
      append(run, "{\"seed\": ");
      append(run, seed == INT32_MIN ? "\"$80000000\"" : std::to_string(seed));
      append(run, ", \"units\": \"");
      append(run, unit_name(options.units));
      append(run, "\", \"target\": " + std::to_string(options.target) +
                      ", \"paragraphs\": [");
      break;
    }
    default:
      break;
  }
}

void add_to_sentence(Run& run, std::string_view text) {
  DocumentState& state = run.document;
  // Most pieces end in a blank: nothing in them runs on into the next.
  if (state.held.size == 0 && !text.empty() && is_blank(text.back()) &&
      !state.wrapped) [[likely]] {
    state.add_piece(run, text);
    return;
  }
  std::memcpy(room(&state.held, text.size()), text.data(), text.size());
  state.held.size += text.size();
  if (!text.empty() && is_blank(text.back()) && !state.wrapped) add_held(run);
}

bool end_sentence(Run& run) {
  DocumentState& state = run.document;
  if (state.held.size > 0) add_held(run);
  bool added = state.sentence_started;
  state.sentence_started = false;
  state.blanks_held = 0;
  if (!added) return false;
  if (state.options.format == OutputFormat::Json) append(run, "\"");
  ++state.paragraph_sentences;
  ++state.sentences;
  put_out_when_full(run);
  return true;
}

bool end_document_paragraph(Run& run) {
  DocumentState& state = run.document;
  if (state.paragraph_sentences == 0) return false;
  switch (state.options.format) {
    case OutputFormat::Plain:
    case OutputFormat::Text:
    case OutputFormat::Markdown:
      append(run, "\n");
      break;
    case OutputFormat::Html:
    case OutputFormat::HtmlPage:
      append(run, "</p>\n");
      break;
    case OutputFormat::Json:
      append(run, "]");
      break;
  }
  ++state.paragraphs;
  state.paragraph_sentences = 0;
  put_out_when_full(run);
  return true;
}

void finish_document(Run& run) {
  DocumentState& state = run.document;
  if (!state.open) return;
  end_sentence(run);
  end_document_paragraph(run);
  switch (state.options.format) {
    case OutputFormat::HtmlPage:
      append(run, "</body>\n</html>\n");
      break;
    case OutputFormat::Json:
      append(run, "\n], \"counts\": {\"paragraphs\": " +
                      std::to_string(state.paragraphs) +
                      ", \"sentences\": " + std::to_string(state.sentences) +
                      ", \"words\": " + std::to_string(state.words) + "}}\n");
      break;
    default:
      break;
  }
  put_out(run);
  end_console_discard(run);
  // A long run's texts give their memory back.
  init_document(run);
}

void append_html_escaped(std::string* out, std::string_view text) {
  append_cleaned<Html>(out, text, false);
}

void append_json_string(std::string* out, std::string_view text) {
  out->push_back('"');
  append_cleaned<Json>(out, text, false);
  out->push_back('"');
}

void append_markdown_escaped(std::string* out, std::string_view text) {
  append_cleaned<Markdown>(out, text, true);
}
