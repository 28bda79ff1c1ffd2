// A byte of options (format, units, a width or none), a byte of count,
// then a word file, a NUL byte and a structure file: the document of that
// run, read back. Every format but TEXT must be valid UTF-8 and hold no
// byte that would read as markup or a control; JSON's counts must be those
// of the sentences it holds, and never more than the count asked.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "driver/driver.h"
#include "fuzz_support.h"
#include "output/paragraph.h"
#include "platform/fatal.h"
#include "structures/sentence.h"
#include "util/settings.h"
#include "util/utf8.h"

namespace {

// Aborting makes the fuzzer record a crash and keep the input. As this never returns, an unknown
// escape in JsonReader::string can't drop back into its loop.
[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "document fault: %s\n", what);
  std::abort();
}

void expect(bool ok, const char* what) {
  if (!ok) fault(what);
}

bool valid_utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    int length = valid_utf8_length(text.data(), i, text.size());
    if (length == 0) return false;
    i += static_cast<size_t>(length);
  }
  return true;
}

// A control character other than those allowed, or a C1 control.
bool has_control(std::string_view text, std::string_view allowed) {
  for (size_t i = 0; i < text.size(); ++i) {
    // Plain char may be signed: without the cast a UTF-8 byte of 0x80 or more could be negative
    // and pass for a control.
    auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 || c == 0x7F) &&
        allowed.find(text[i]) == std::string_view::npos)
      return true;
    // C1 controls are U+0080 to U+009F, which UTF-8 writes as C2 80 to C2 9F; C2 A0, the no-break
    // space, passes.
    if (c == 0xC2 && i + 1 < text.size() &&
        static_cast<unsigned char>(text[i + 1]) < 0xA0)
      return true;
  }
  return false;
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Takes off the page frame when there is one, then one paragraph per turn until nothing is left,
// so stray bytes between paragraphs fail the next start test. A body without paragraphs passes.
void check_html(std::string_view out, bool page) {
  constexpr std::string_view k_head =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Babblewright</title>\n</head>\n<body>\n";
  constexpr std::string_view k_tail = "</body>\n</html>\n";
  if (page) {
    expect(starts_with(out, k_head), "HTML page head");
    // The size comes first: on a shorter text the subtraction would wrap and substr would throw.
    // It also keeps head and tail from sharing bytes.
    expect(out.size() >= k_head.size() + k_tail.size() &&
               out.substr(out.size() - k_tail.size()) == k_tail,
           "HTML page end");
    out = out.substr(k_head.size(), out.size() - k_head.size() - k_tail.size());
  }
  while (!out.empty()) {
    expect(starts_with(out, "<p>"), "HTML paragraph start");
    size_t end = out.find("</p>\n");
    expect(end != std::string_view::npos, "HTML paragraph end");
    std::string_view text = out.substr(3, end - 3);
    expect(!has_control(text, "\t"), "HTML control character");
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      expect(c != '<' && c != '>' && c != '"' && c != '\'', "HTML markup");
      // An ampersand must open one of these five entities; the rest of the entity then passes the
      // loop as plain characters.
      if (c != '&') continue;
      std::string_view rest = text.substr(i);
      expect(starts_with(rest, "&amp;") || starts_with(rest, "&lt;") ||
                 starts_with(rest, "&gt;") || starts_with(rest, "&quot;") ||
                 starts_with(rest, "&#39;"),
             "HTML entity");
    }
    out.remove_prefix(end + 5);
  }
}

void check_markdown(std::string_view out, bool heading) {
  if (heading) {
    expect(starts_with(out, "# Babblewright\n"), "Markdown heading");
    out.remove_prefix(15);
  }
  // These need a backslash anywhere in a line. The longer list adds marks that are tested only at
  // a line's start, so in mid-line they pass with or without a backslash.
  constexpr std::string_view k_inline = "\\`*_[]<>#&~|";
  constexpr std::string_view k_escapable = "\\`*_[]<>#&~|-+=.)";
  while (!out.empty()) {
    size_t end = out.find('\n');
    expect(end != std::string_view::npos, "Markdown line end");
    std::string_view line = out.substr(0, end);
    out.remove_prefix(end + 1);
    if (line.empty()) continue;
    expect(!has_control(line, "\t"), "Markdown control character");
    expect(line[0] != ' ' && line[0] != '\t', "Markdown indented line");
    expect(line.back() != ' ', "Markdown line ends in a blank");
    // An entity for a tab begins no block.
    size_t i = starts_with(line, "&#9;") ? 4 : 0;
    // Past the entity, i is 4, which also keeps the scan below from refusing the entity's own
    // ampersand and hash.
    if (i == 0) {
      expect(line[0] != '-' && line[0] != '+' && line[0] != '=',
             "Markdown block mark");
      size_t digits = 0;
      while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
        ++digits;
      // A number with a full stop or bracket would open a list: "12." fails, "12\." passes, and a
      // line of digits alone has no next character to test.
      if (digits > 0 && digits < line.size())
        expect(line[digits] != '.' && line[digits] != ')', "Markdown list");
    }
    for (; i < line.size(); ++i) {
      if (line[i] == '\\') {
        expect(i + 1 < line.size() &&
                   k_escapable.find(line[i + 1]) != std::string_view::npos,
               "Markdown stray backslash");
        // Steps over the escaped character, so that the second of two backslashes isn't taken for
        // the start of another escape.
        ++i;
        continue;
      }
      expect(k_inline.find(line[i]) == std::string_view::npos,
             "Markdown unescaped mark");
    }
  }
}

// A reader of the JSON document as this writer makes it.
struct JsonReader {
  std::string_view text;
  // The next unread byte; each method starts here and moves it past what it has read.
  size_t at = 0;

  void literal(std::string_view s) {
    expect(text.substr(at, s.size()) == s, "JSON layout");
    at += s.size();
  }
  int64_t number() {
    size_t start = at;
    if (at < text.size() && text[at] == '-') ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    expect(at > start, "JSON number");
    return std::strtoll(std::string(text.substr(start, at - start)).c_str(),
                        nullptr, 10);
  }
  // A string's text, its escapes read back.
  std::string string() {
    literal("\"");
    std::string value;
    while (true) {
      expect(at < text.size(), "JSON string end");
      auto c = static_cast<unsigned char>(text[at++]);
      expect(c >= 0x20, "JSON control character");
      if (c == '"') return value;
      if (c != '\\') {
        value += static_cast<char>(c);
        continue;
      }
      expect(at < text.size(), "JSON escape");
      char e = text[at++];
      switch (e) {
        case '"':
        case '\\':
          value += e;
          break;
        case 'n':
          value += '\n';
          break;
        case 'r':
          value += '\r';
          break;
        case 't':
          value += '\t';
          break;
        case 'u': {
          // Takes only escapes whose first two digits are zero: 001f gives the byte 0x1F. If the
          // text is cut off inside the digits, the position lands past the end and the test at the
          // top of the loop faults.
          expect(text.substr(at, 2) == "00", "JSON \\u escape");
          value += static_cast<char>(std::strtol(
              std::string(text.substr(at + 2, 2)).c_str(), nullptr, 16));
          at += 4;
          break;
        }
        default:
          fault("JSON escape");
      }
    }
  }
};

// Counts each step from a blank to a non-blank, so a run of blanks separates once: "old  owl" with
// two spaces gives 2. Only the space separates.
int64_t words_of(std::string_view text) {
  int64_t count = 0;
  bool in_word = false;
  for (char c : text) {
    if (c != ' ' && !in_word) ++count;
    in_word = c != ' ';
  }
  return count;
}

// Reads the document strictly in order and tallies paragraphs, sentences and words from the text
// itself, then holds the tallies against the counts written at the end.
void check_json(std::string_view out, const Settings& s, bool reached) {
  JsonReader r{out};
  r.literal("{\"seed\": ");
  if (r.text.substr(r.at, 1) == "\"")
    expect(r.string() == "$80000000", "JSON seed");
  else
    r.number();
  r.literal(", \"units\": ");
  r.string();
  r.literal(", \"target\": ");
  expect(r.number() == s.line_target, "JSON target");
  r.literal(", \"paragraphs\": [");
  int64_t paragraphs = 0, sentences = 0, words = 0;
  while (true) {
    // Looks ahead without consuming, to tell one more paragraph from the end of the array; only
    // the first paragraph has no comma before it.
    std::string_view opening = paragraphs == 0 ? "\n  [" : ",\n  [";
    if (r.text.substr(r.at, opening.size()) != opening) break;
    r.literal(opening);
    int64_t in_paragraph = 0;
    // The body runs before the test, so a paragraph without a sentence fails at the missing quote.
    do {
      if (in_paragraph > 0) r.literal(", ");
      std::string sentence = r.string();
      expect(!sentence.empty() && sentence.front() != ' ' &&
                 sentence.back() != ' ',
             "JSON sentence trimmed");
      words += words_of(sentence);
      ++in_paragraph;
    } while (r.text.substr(r.at, 2) == ", ");
    r.literal("]");
    sentences += in_paragraph;
    ++paragraphs;
  }
  r.literal("\n], \"counts\": {\"paragraphs\": ");
  expect(r.number() == paragraphs, "JSON paragraph count");
  r.literal(", \"sentences\": ");
  expect(r.number() == sentences, "JSON sentence count");
  r.literal(", \"words\": ");
  expect(r.number() == words, "JSON word count");
  r.literal("}}\n");
  expect(r.at == out.size(), "JSON end");
  // Exactly the count asked when the run says it reached it.
  int64_t counted = s.units == CountUnit::Sentences    ? sentences
                    : s.units == CountUnit::Paragraphs ? paragraphs
                    : s.units == CountUnit::Words      ? words
                                                       : -1;
  // A target in lines has no tally here, so counted is -1 and nothing is compared. With a target
  // of 5 sentences, a run that reports reaching it must hold exactly 5, any other 0 to 5.
  if (counted >= 0) {
    expect(counted <= s.line_target, "more than the count asked");
    expect(!reached || counted == s.line_target, "not the count asked");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run& run = command_line_run();
  // Without both option bytes, the size - 2 below would wrap.
  if (size < 2) return 0;
  constexpr OutputFormat k_formats[] = {
      OutputFormat::Text, OutputFormat::Markdown, OutputFormat::Html,
      OutputFormat::HtmlPage, OutputFormat::Json};
  constexpr CountUnit k_units[] = {CountUnit::Lines, CountUnit::Sentences,
                                   CountUnit::Paragraphs, CountUnit::Words};
  reset_program_state();
  auto [words, structures] =
      write_fuzz_file_pair("words.dct", "structures.sen", data + 2, size - 2);
  Settings& s = run.settings;
  // The options share two bytes. With 135 and 200: 135 % 5 = 0 picks Text, 135 / 5 % 4 = 3 picks
  // Words, and the top bit gives a width; 200 % 64 = 8 makes that width 16, and the target is 1 +
  // 3 * 4 + 0 = 13. Widths run from 8 to 71, targets from 1 to 15.
  s.format = k_formats[data[0] % 5];
  s.units = k_units[(data[0] / 5) % 4];
  s.width_given = (data[0] & 0x80) != 0;
  s.width = static_cast<int16_t>(8 + data[1] % 64);
  s.line_target = 1 + data[1] / 64 * 4 + data[0] % 3;
  // The same bit sets the parity of the width, so quiet runs are those with odd widths.
  s.quiet = (data[1] & 1) != 0;
  s.paragraph_chance = 3;
  s.pause_rate = 0;
  s.structure_file = ShortString(structures.c_str());
  // As the program's run: the formatter takes the pieces after the count.
  set_sentence_sink(run, write_sentence);
  if (!load_words(run, ShortString(words.c_str()), false) ||
      !load_structure_set(run, ShortString(structures.c_str())))
    return 0;
  // The buffer also takes warnings and whatever loading writes, so only what is added after this
  // point is checked as the document. An offset stays good if the string moves as it grows.
  size_t before = fuzz_output().size();
  bool reached = generate_text(run);
  // A set the run stops on (no template) ends it before its document.
  if (run_ended(run)) return 0;
  std::string_view out = std::string_view(fuzz_output()).substr(before);
  // This goes before the format checks because has_control reads C2 and the byte after it as one
  // character.
  if (s.format != OutputFormat::Text) expect(valid_utf8(out), "not UTF-8");
  switch (s.format) {
    case OutputFormat::Html:
    case OutputFormat::HtmlPage:
      check_html(out, s.format == OutputFormat::HtmlPage);
      break;
    case OutputFormat::Markdown:
      check_markdown(out, !s.quiet);
      break;
    case OutputFormat::Json:
      check_json(out, s, reached);
      break;
    default:
      for (size_t start = 0; start < out.size();) {
        size_t end = out.find('\n', start);
        expect(end != std::string_view::npos, "TEXT line end");
        std::string_view line = out.substr(start, end - start);
        expect(line.empty() || (line.front() != ' ' && line.back() != ' '),
               "TEXT line not trimmed");
        start = end + 1;
      }
      break;
  }
  return 0;
}
