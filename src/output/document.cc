#include "output/document.h"

#include "engine/run.h"
#include "platform/console.h"
#include "util/utf8.h"

namespace {

// The document goes out in blocks of about this size.
constexpr size_t k_flush_bytes = 1 << 16;
constexpr std::string_view k_replacement = "\xEF\xBF\xBD";  // U+FFFD

DocumentState& document_state() { return current_run().document; }

void discard(void*, const char*, size_t) {}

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

// Copies text, runs of ordinary bytes at once: escape(c, out) writes each
// special ASCII byte, valid UTF-8 characters are copied, and every byte
// that begins none becomes U+FFFD.
template <typename Escape>
void append_clean(std::string* out, std::string_view text,
                  const Specials& specials, Escape escape) {
  size_t run = 0;
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80 && !specials.ascii[c]) {
      ++i;
      continue;
    }
    out->append(text.data() + run, i - run);
    if (c < 0x80) {
      escape(static_cast<char>(c), out);
      ++i;
    } else {
      // A stray continuation, an overlong form, a surrogate, a code past
      // U+10FFFF or a character cut short begins no character.
      auto length =
          static_cast<size_t>(valid_utf8_length(text.data(), i, text.size()));
      if (length == 0) {
        out->append(k_replacement);
        ++i;
      } else {
        out->append(text.data() + i, length);
        i += length;
      }
    }
    run = i;
  }
  out->append(text.data() + run, text.size() - run);
}

bool is_blank(char c) { return c == ' '; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

int64_t word_count(std::string_view text) {
  int64_t count = 0;
  bool in_word = false;
  for (char c : text) {
    if (!is_blank(c) && !in_word) ++count;
    in_word = !is_blank(c);
  }
  return count;
}

int characters(std::string_view text) {
  return utf8_character_count(text.data(), static_cast<int>(text.size()));
}

// The lines of a paragraph wrapped at `width` characters (0: one line),
// each without blanks at its ends; a word longer than the width stands
// alone on its line.
template <typename Emit>
void for_each_line(std::string_view text, int width, Emit emit) {
  if (width <= 0) {
    emit(text);
    return;
  }
  size_t start = std::string_view::npos;
  size_t end = 0;
  int column = 0;
  for (size_t i = 0; i < text.size();) {
    if (is_blank(text[i])) {
      ++i;
      continue;
    }
    size_t word_end = text.find(' ', i);
    if (word_end == std::string_view::npos) word_end = text.size();
    int word = characters(text.substr(i, word_end - i));
    int gap = static_cast<int>(i - end);
    if (start != std::string_view::npos && column + gap + word > width) {
      emit(text.substr(start, end - start));
      start = std::string_view::npos;
    }
    if (start == std::string_view::npos) {
      start = i;
      column = word;
    } else {
      column += gap + word;
    }
    end = word_end;
    i = word_end;
  }
  if (start != std::string_view::npos) emit(text.substr(start, end - start));
}

void put_out() {
  DocumentState& state = document_state();
  divert_console(state.standard_output.capture, state.standard_output.context);
  console_write(state.out.data(), state.out.size());
  divert_console(discard, nullptr);
  state.out.clear();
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

void write_paragraph() {
  DocumentState& state = document_state();
  std::string& out = state.out;
  const DocumentOptions& o = state.options;
  switch (o.format) {
    case OutputFormat::Plain:
    case OutputFormat::Text:
      // Wrapped paragraphs need an empty line to tell them apart.
      if (o.width > 0 && state.paragraphs > 0) out += '\n';
      for_each_line(state.paragraph, o.width, [&](std::string_view line) {
        out.append(line);
        out += '\n';
      });
      break;
    case OutputFormat::Markdown:
      if (!out.empty() || state.paragraphs > 0) out += '\n';
      for_each_line(state.paragraph, o.width, [&](std::string_view line) {
        append_markdown_escaped(&out, line);
        out += '\n';
      });
      break;
    case OutputFormat::Html:
    case OutputFormat::HtmlPage:
      out += "<p>";
      append_html_escaped(&out, state.paragraph);
      out += "</p>\n";
      break;
    case OutputFormat::Json:
      out += state.paragraphs > 0 ? ",\n  [" : "\n  [";
      out += state.paragraph;
      out += ']';
      break;
  }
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

void init_document() { document_state() = DocumentState(); }

void begin_document(const DocumentOptions& options) {
  DocumentState& state = document_state();
  init_document();
  state.options = options;
  state.open = true;
  state.standard_output = divert_console(discard, nullptr);
  std::string& out = state.out;
  switch (options.format) {
    case OutputFormat::Markdown:
      if (options.heading) out += "# Babblewright\n";
      break;
    case OutputFormat::HtmlPage:
      out +=
          "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
          "<meta charset=\"utf-8\">\n<title>Babblewright</title>\n"
          "</head>\n<body>\n";
      break;
    case OutputFormat::Json:
      // As SEED= reads it back: above 2147483647 a decimal seed is negative.
      out +=
          "{\"seed\": " + std::to_string(static_cast<int32_t>(options.seed)) +
          ", \"units\": \"";
      out += unit_name(options.units);
      out += "\", \"target\": " + std::to_string(options.target) +
             ", \"paragraphs\": [";
      break;
    default:
      break;
  }
}

void add_to_sentence(std::string_view text) {
  document_state().sentence.append(text);
}

bool end_sentence() {
  DocumentState& state = document_state();
  std::string_view text = trimmed(state.sentence);
  bool added = !text.empty();
  if (added) {
    if (state.options.format == OutputFormat::Json) {
      if (state.paragraph_sentences > 0) state.paragraph += ", ";
      append_json_string(&state.paragraph, text);
    } else {
      if (state.paragraph_sentences > 0) state.paragraph += ' ';
      state.paragraph.append(text);
    }
    ++state.paragraph_sentences;
    ++state.sentences;
    // Only JSON tells the count.
    if (state.options.format == OutputFormat::Json)
      state.words += word_count(text);
  }
  state.sentence.clear();
  return added;
}

bool end_document_paragraph() {
  DocumentState& state = document_state();
  if (state.paragraph_sentences == 0) return false;
  write_paragraph();
  ++state.paragraphs;
  state.paragraph.clear();
  state.paragraph_sentences = 0;
  if (state.out.size() >= k_flush_bytes) put_out();
  return true;
}

void finish_document() {
  DocumentState& state = document_state();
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
  divert_console(state.standard_output.capture, state.standard_output.context);
  state.open = false;
}

void append_html_escaped(std::string* out, std::string_view text) {
  // Control characters are errors in HTML text; a tab is not.
  static constexpr Specials k_html = specials_of("&<>\"'\x7F", true, '\t');
  append_clean(out, text, k_html, [](char c, std::string* o) {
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
      default:
        o->append(k_replacement);
        break;
    }
  });
}

void append_json_string(std::string* out, std::string_view text) {
  static constexpr Specials k_json = specials_of("\"\\", true, ' ');
  out->push_back('"');
  append_clean(out, text, k_json, [](char c, std::string* o) {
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

// Every character that could start emphasis, code, a link, HTML or an
// entity is escaped wherever it stands; those that make a heading, a list,
// a quote or a rule only where a line begins.
void append_markdown_escaped(std::string* out, std::string_view text) {
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
    ++digits;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool starts_block = (i == 0 && (c == '-' || c == '+' || c == '=')) ||
                        (i == digits && digits > 0 && (c == '.' || c == ')'));
    static constexpr std::string_view k_inline = "\\`*_[]<>#&~|";
    if (starts_block || k_inline.find(c) != std::string_view::npos)
      out->push_back('\\');
    out->push_back(c);
  }
}
