#include "output/document.h"

#include <bit>
#include <cstring>

#include "platform/console.h"
#include "util/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::string_view k_replacement = "\xEF\xBF\xBD";  // U+FFFD

struct DocumentState {
  DocumentOptions options;
  bool open = false;
  bool wrote_heading = false;
  std::string sentence;
  int32_t paragraph_sentences = 0;
  int32_t paragraphs = 0;
  int32_t sentences = 0;
  int64_t words = 0;
  // A wrapped paragraph's last line: whether it holds a word, and its
  // width in characters so far.
  bool line_open = false;
  int column = 0;
  std::string out;  // written, not yet on standard output
};
DocumentState state;

// Sixteen bytes at a time: a test of a block is a few instructions, where
// a test of each byte is a few per byte.
using Block = signed char __attribute__((vector_size(16)));
using UnsignedBlock = unsigned char __attribute__((vector_size(16)));
constexpr size_t k_block = sizeof(Block);

// The bytes text[i, n) as a block, the bytes past n set to `pad`.
inline Block block_at(const char* text, size_t i, size_t n, char pad) {
  Block b;
  if (n - i >= k_block) {
    std::memcpy(&b, text + i, k_block);
  } else {
    char bytes[k_block];
    std::memset(bytes, pad, k_block);
    std::memcpy(bytes, text + i, n - i);
    std::memcpy(&b, bytes, k_block);
  }
  return b;
}

// One bit for each byte of a block that is all ones, the first byte lowest.
inline uint32_t bits_of(Block marks) {
#if defined(__SSE2__)
  return static_cast<uint32_t>(_mm_movemask_epi8(std::bit_cast<__m128i>(marks)));
#else
  uint32_t bits = 0;
  for (size_t k = 0; k < k_block; ++k)
    bits |= static_cast<uint32_t>(marks[k] & 1) << k;
  return bits;
#endif
}

inline Block in_range(Block b, unsigned char low, unsigned char high) {
  auto from_low = std::bit_cast<UnsignedBlock>(b) - low;
  return std::bit_cast<Block>(from_low <= static_cast<unsigned char>(high - low));
}

// Bytes below 0x20 and from 0x80 on (as signed bytes, both are below 0x20).
inline Block controls_or_high(Block b) { return b < 0x20; }

// Each format's marks: every byte it may have to write in another form,
// and a few more that the byte's own test then lets through.
struct HtmlMarks {
  Block operator()(Block b) const {
    return controls_or_high(b) | (b == 0x7F) | (b == '&') | (b == '<') |
           (b == '>') | (b == '"') | (b == '\'');
  }
};
struct JsonMarks {
  Block operator()(Block b) const {
    return controls_or_high(b) | (b == '"') | (b == '\\');
  }
};
// "[\]^_`" and "|}~" and DEL by two ranges.
struct MarkdownMarks {
  Block operator()(Block b) const {
    return controls_or_high(b) | in_range(b, '[', '`') | in_range(b, '|', 0x7F) |
           (b == '<') | (b == '>') | (b == '#') | (b == '&') | (b == '*');
  }
};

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

constexpr Specials k_html = specials_of("&<>\"'\x7F", true, '\t');
constexpr Specials k_json = specials_of("\"\\", true, ' ');
constexpr Specials k_markdown = specials_of("\\`*_[]<>#&~|\x7F", true, '\t');

// Copies text, by whole runs of ordinary bytes, found a block at a time:
// escape(c, out) writes each special ASCII byte, valid UTF-8 characters are
// copied (the C1 controls replaced where asked), and every byte that
// begins none becomes U+FFFD.
template <typename Marks, typename Escape>
void append_clean(std::string* out, std::string_view text,
                  const Specials& specials, bool replace_c1, Marks marks,
                  Escape escape) {
  const char* data = text.data();
  size_t n = text.size();
  size_t run = 0;
  size_t i = 0;
  while (i < n) {
    // 'a' is special in no format.
    uint32_t bits = bits_of(marks(block_at(data, i, n, 'a')));
    if (bits == 0) {
      i += k_block;
      continue;
    }
    i += static_cast<size_t>(std::countr_zero(bits));
    auto c = static_cast<unsigned char>(data[i]);
    if (c < 0x80) {
      if (!specials.ascii[c]) {
        ++i;
        continue;
      }
      out->append(data + run, i - run);
      escape(static_cast<char>(c), out);
      run = ++i;
      continue;
    }
    // A stray continuation, an overlong form, a surrogate, a code past
    // U+10FFFF or a character cut short begins no character.
    auto length = static_cast<size_t>(valid_utf8_length(data, i, n));
    bool c1 = replace_c1 && c == 0xC2 && length == 2 &&
              static_cast<unsigned char>(data[i + 1]) < 0xA0;
    if (length != 0 && !c1) {
      i += length;
      continue;
    }
    out->append(data + run, i - run);
    out->append(k_replacement);
    i += c1 ? 2 : 1;
    run = i;
  }
  out->append(data + run, n - run);
}

void append_html(std::string* out, std::string_view text) {
  append_clean(out, text, k_html, true, HtmlMarks(), [](char c, std::string* o) {
    switch (c) {
      case '&':
        o->append("&amp;");
        break;
      case '<':
        o->append("&lt;");
        break;
      case '>':
        o->append("&gt;");
        break;
      case '"':
        o->append("&quot;");
        break;
      case '\'':
        o->append("&#39;");
        break;
      default:  // control characters are errors in HTML text; a tab is not
        o->append(k_replacement);
        break;
    }
  });
}

// Every character that could start emphasis, code, a link, HTML or an
// entity is escaped wherever it stands; those that make a heading, a list,
// a quote, a rule or code only where a line begins (`line_start`). Control
// characters, which could end the line, are replaced as in HTML.
void append_markdown(std::string* out, std::string_view text,
                     bool line_start) {
  if (line_start && !text.empty()) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
      ++digits;
    char first = text[0];
    size_t done = 0;
    if (first == '\t') {
      // An entity is no indentation: no code block.
      out->append("&#9;");
      done = 1;
    } else if (first == '-' || first == '+' || first == '=') {
      out->push_back('\\');
    } else if (digits > 0 && digits < text.size() &&
               (text[digits] == '.' || text[digits] == ')')) {
      out->append(text.data(), digits);
      out->push_back('\\');
      done = digits;
    }
    text.remove_prefix(done);
  }
  append_clean(out, text, k_markdown, true, MarkdownMarks(),
               [](char c, std::string* o) {
                 if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                   o->append(k_replacement);
                   return;
                 }
                 o->push_back('\\');
                 o->push_back(c);
               });
}

bool is_blank(char c) { return c == ' '; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// The words of text: the bytes after a blank (or at the start) that are
// not blank themselves, a block at a time.
int64_t word_count(std::string_view text) {
  int64_t count = 0;
  uint32_t blank_before = 1;  // the start counts as a blank
  for (size_t i = 0; i < text.size(); i += k_block) {
    uint32_t blanks =
        bits_of(block_at(text.data(), i, text.size(), ' ') == ' ');
    uint32_t starts = ~blanks & ((blanks << 1) | blank_before) & 0xFFFF;
    count += std::popcount(starts);
    blank_before = (blanks >> (k_block - 1)) & 1;
  }
  return count;
}

int characters(std::string_view text) {
  return utf8_character_count(text.data(), static_cast<int>(text.size()));
}

void append_line_text(std::string_view text, bool line_start) {
  if (state.options.format == OutputFormat::Markdown)
    append_markdown(&state.out, text, line_start);
  else
    state.out.append(text);
}

// A sentence into a paragraph wrapped at the width, word by word, where
// the paragraph's last line left off: `gap` blanks stand before its first
// word. A word longer than the width stands alone on its line.
void append_wrapped(std::string_view text, int gap) {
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
      state.out += '\n';
      state.line_open = false;
    }
    if (state.line_open) {
      state.out.append(static_cast<size_t>(gap), ' ');
      state.column += gap + length;
    } else {
      state.column = length;
    }
    append_line_text(word, !state.line_open);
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

void open_paragraph() {
  std::string& out = state.out;
  const DocumentOptions& o = state.options;
  switch (o.format) {
    case OutputFormat::Plain:
    case OutputFormat::Text:
      // Wrapped paragraphs need an empty line to tell them apart.
      if (o.width > 0 && state.paragraphs > 0) out += '\n';
      break;
    case OutputFormat::Markdown:
      if (state.wrote_heading || state.paragraphs > 0) out += '\n';
      break;
    case OutputFormat::Html:
    case OutputFormat::HtmlPage:
      out += "<p>";
      break;
    case OutputFormat::Json:
      out += state.paragraphs > 0 ? ",\n  [" : "\n  [";
      break;
  }
  state.line_open = false;
  state.column = 0;
}

void close_paragraph() {
  switch (state.options.format) {
    case OutputFormat::Plain:
    case OutputFormat::Text:
    case OutputFormat::Markdown:
      state.out += '\n';
      break;
    case OutputFormat::Html:
    case OutputFormat::HtmlPage:
      state.out += "</p>\n";
      break;
    case OutputFormat::Json:
      state.out += ']';
      break;
  }
}

// The document goes out as it is made, in blocks that standard output
// takes best: however long a paragraph, it never gathers whole.
void put_out() {
  console_write_past_discard(state.out.data(), state.out.size());
  state.out.clear();
}

void put_out_when_full() {
  if (state.out.size() >= console_block_bytes()) put_out();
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

void init_document() { state = DocumentState(); }

void begin_document(const DocumentOptions& options) {
  init_document();
  state.options = options;
  state.open = true;
  begin_console_discard();
  state.out.reserve(console_block_bytes() + (1 << 12));
  std::string& out = state.out;
  switch (options.format) {
    case OutputFormat::Markdown:
      if (options.heading) out += "# Babblewright\n";
      state.wrote_heading = options.heading;
      break;
    case OutputFormat::HtmlPage:
      out +=
          "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
          "<meta charset=\"utf-8\">\n<title>Babblewright</title>\n"
          "</head>\n<body>\n";
      break;
    case OutputFormat::Json: {
      // As SEED= reads it back: above 2147483647 a decimal seed is
      // negative, and the one whose decimal SEED= cannot take is written
      // as SEED= takes it.
      auto seed = static_cast<int32_t>(options.seed);
      out += "{\"seed\": ";
      out += seed == INT32_MIN ? "\"$80000000\"" : std::to_string(seed);
      out += ", \"units\": \"";
      out += unit_name(options.units);
      out += "\", \"target\": " + std::to_string(options.target) +
             ", \"paragraphs\": [";
      break;
    }
    default:
      break;
  }
}

void add_to_sentence(std::string_view text) { state.sentence.append(text); }

bool end_sentence() {
  std::string_view text = trimmed(state.sentence);
  bool added = !text.empty();
  if (added) {
    bool first = state.paragraph_sentences == 0;
    if (first) open_paragraph();
    const DocumentOptions& o = state.options;
    switch (o.format) {
      case OutputFormat::Plain:
      case OutputFormat::Text:
      case OutputFormat::Markdown:
        if (o.width > 0) {
          append_wrapped(text, first ? 0 : 1);
        } else {
          if (!first) state.out += ' ';
          append_line_text(text, first);
        }
        break;
      case OutputFormat::Html:
      case OutputFormat::HtmlPage:
        if (!first) state.out += ' ';
        append_html(&state.out, text);
        break;
      case OutputFormat::Json:
        if (!first) state.out += ", ";
        append_json_string(&state.out, text);
        state.words += word_count(text);
        break;
    }
    ++state.paragraph_sentences;
    ++state.sentences;
    put_out_when_full();
  }
  state.sentence.clear();
  return added;
}

bool end_document_paragraph() {
  if (state.paragraph_sentences == 0) return false;
  close_paragraph();
  ++state.paragraphs;
  state.paragraph_sentences = 0;
  put_out_when_full();
  return true;
}

void finish_document() {
  if (!state.open) return;
  end_sentence();
  end_document_paragraph();
  switch (state.options.format) {
    case OutputFormat::HtmlPage:
      state.out += "</body>\n</html>\n";
      break;
    case OutputFormat::Json:
      state.out += "\n], \"counts\": {\"paragraphs\": " +
                   std::to_string(state.paragraphs) +
                   ", \"sentences\": " + std::to_string(state.sentences) +
                   ", \"words\": " + std::to_string(state.words) + "}}\n";
      break;
    default:
      break;
  }
  put_out();
  end_console_discard();
  state.open = false;
  // A long run's texts give their memory back.
  state.out = std::string();
  state.sentence = std::string();
}

void append_html_escaped(std::string* out, std::string_view text) {
  append_html(out, text);
}

void append_json_string(std::string* out, std::string_view text) {
  out->push_back('"');
  append_clean(out, text, k_json, false, JsonMarks(), [](char c, std::string* o) {
    switch (c) {
      case '"':
        o->append("\\\"");
        break;
      case '\\':
        o->append("\\\\");
        break;
      case '\n':
        o->append("\\n");
        break;
      case '\r':
        o->append("\\r");
        break;
      case '\t':
        o->append("\\t");
        break;
      default: {
        constexpr char k_hex[] = "0123456789abcdef";
        o->append("\\u00");
        o->push_back(k_hex[(c >> 4) & 0xF]);
        o->push_back(k_hex[c & 0xF]);
        break;
      }
    }
  });
  out->push_back('"');
}

void append_markdown_escaped(std::string* out, std::string_view text) {
  append_markdown(out, text, true);
}
