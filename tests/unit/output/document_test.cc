#include "output/document.h"

#include <string>
#include <vector>

#include "platform/console.h"
#include "support/test_support.h"

namespace {

// One text and its escaped form in both formats. These are std::string so that a row can hold a
// NUL byte, given with its length.
struct Escape {
  std::string text;
  std::string html;
  std::string json;  // without its quotes
};

const Escape k_escapes[] = {
    {"plain words.", "plain words.", "plain words."},
    {"<BLEEP> & \"q\" 'a'", "&lt;BLEEP&gt; &amp; &quot;q&quot; &#39;a&#39;",
     "<BLEEP> & \\\"q\\\" 'a'"},
    {"back\\slash", "back\\slash", "back\\\\slash"},
    {"tab\tline\ncr\r\x01\x1f\x7f",
     "tab\tline\xEF\xBF\xBD"
     "cr\xEF\xBF\xBD"
     "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
     "tab\\tline\\ncr\\r\\u0001\\u001f\x7f"},
    // UTF-8 stays; every byte that begins no character is replaced.
    {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80",
     "caf\xC3\xA9 \xF0\x9F\x98\x80"},
    {"caf\xE9!", "caf\xEF\xBF\xBD!", "caf\xEF\xBF\xBD!"},
    {"\xC3", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},  // cut short at the end
    {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
     "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
    {"\xF4\x90\x80\x80z", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz",
     "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz"},  // past U+10FFFF
    {"\x80x", "\xEF\xBF\xBDx", "\xEF\xBF\xBDx"},
    {std::string("a\0b", 3),
     "a\xEF\xBF\xBD"
     "b",
     "a\\u0000b"},
    // C1 controls (U+009B is a terminal's CSI) are errors in HTML too.
    {"a\xC2\x9B[2Jb\xC2\x80\xC2\x9F\xC2\xA0",
     "a\xEF\xBF\xBD[2Jb\xEF\xBF\xBD\xEF\xBF\xBD\xC2\xA0",
     "a\xC2\x9B[2Jb\xC2\x80\xC2\x9F\xC2\xA0"},
    // Long runs: each byte found wherever it stands in a block of 16.
    {"0123456789abcdef0123456789abcde<0123456789abcdef\"",
     "0123456789abcdef0123456789abcde&lt;0123456789abcdef&quot;",
     "0123456789abcdef0123456789abcde<0123456789abcdef\\\""},
};

TEST(Document, HtmlAndJsonEscaping) {
  for (const Escape& e : k_escapes) {
    std::string html;
    append_html_escaped(&html, e.text);
    EXPECT_EQ(e.html, html) << e.text;
    std::string json;
    // append_json_string writes the quotes itself, so the test adds them to the expected text.
    append_json_string(&json, e.text);
    EXPECT_EQ("\"" + e.json + "\"", json) << e.text;
  }
}

TEST(Document, MarkdownEscaping) {
  const struct {
    const char* text;
    const char* markdown;
  } cases[] = {
      {"A plain line.", "A plain line."},
      {"*bold* _it_ `code` [link] <tag> &amp; #x ~s~ a|b",
       "\\*bold\\* \\_it\\_ \\`code\\` \\[link\\] \\<tag\\> \\&amp; \\#x "
       "\\~s\\~ a\\|b"},
      {"back\\slash", "back\\\\slash"},
      // Only where a line begins do these make a list, rule or heading.
      {"- item - x", "\\- item - x"},
      {"+ item", "\\+ item"},
      {"=== x", "\\=== x"},
      {"1984. The year", "1984\\. The year"},
      {"7) seven", "7\\) seven"},
      {"7 dwarfs. 1.5", "7 dwarfs. 1.5"},
      // Nothing in the data makes code, a quote, a table or a line end.
      {"\tindented code", "&#9;indented code"},
      {"a\tb", "a\tb"},
      {"> quote | table", "\\> quote \\| table"},
      {"line\n# heading\r\x01\x7f",
       "line\xEF\xBF\xBD\\# heading"
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"caf\xE9 \xC2\x9B", "caf\xEF\xBF\xBD \xEF\xBF\xBD"},
      {"{a} ^b^ $5 (c) = 'd'", "{a} ^b^ $5 (c) = 'd'"},
      {"12345678901234567890. long", "12345678901234567890\\. long"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_markdown_escaped(&out, c.text);
    EXPECT_EQ(c.markdown, out) << c.text;
  }
}

class DocumentTest : public ModuleTest {
 protected:
  // A document of paragraphs of sentences, each sentence handed over in
  // pieces as the sentence producer hands them.
  std::string write(const DocumentOptions& options,
                    const std::vector<std::vector<std::string>>& paragraphs) {
    clear_output();
    begin_document(run, options);
    for (const auto& paragraph : paragraphs) {
      for (const std::string& sentence : paragraph) {
        add(sentence + " ");
        console_write(run, "formatter", 9);  // dropped
        end_sentence(run);
      }
      end_document_paragraph(run);
    }
    finish_document(run);
    return output();
  }
  // A piece with room behind it, as the sentence producer hands it over.
  void add(const std::string& piece) {
    std::string room = piece + std::string(32, '\0');
    add_to_sentence(run, std::string_view(room.data(), piece.size()));
  }
};

TEST_F(DocumentTest, EachFormatsLayout) {
  // The lone blank in the second paragraph is there to be dropped: the counts below are 3
  // sentences and 7 words.
  const std::vector<std::vector<std::string>> text = {
      {"One two.", "Three."}, {" ", "Four <five> six seven."}};
  // At width 10, "Four <five>" would take 11 characters and is broken, while "<five> six" takes
  // exactly 10 and stays whole. The seed 4294967295 is written as -1, in the signed form.
  const struct {
    DocumentOptions options;
    std::string expected;
  } cases[] = {
      {{.format = OutputFormat::Text},
       "One two. Three.\nFour <five> six seven.\n"},
      // Wrapped at 10: an empty line parts the paragraphs.
      {{.format = OutputFormat::Text, .width = 10},
       "One two.\nThree.\n\nFour\n<five> six\nseven.\n"},
      {{.format = OutputFormat::Markdown},
       "# Babblewright\n\nOne two. Three.\n\nFour \\<five\\> six seven.\n"},
      {{.format = OutputFormat::Markdown, .heading = false},
       "One two. Three.\n\nFour \\<five\\> six seven.\n"},
      {{.format = OutputFormat::Html},
       "<p>One two. Three.</p>\n<p>Four &lt;five&gt; six seven.</p>\n"},
      {{.format = OutputFormat::HtmlPage},
       "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta "
       "charset=\"utf-8\">\n<title>Babblewright</title>\n</head>\n<body>\n"
       "<p>One two. Three.</p>\n<p>Four &lt;five&gt; six seven.</p>\n"
       "</body>\n</html>\n"},
      {{.format = OutputFormat::Json,
        .seed = 4294967295u,
        .units = CountUnit::Words,
        .target = 7},
       "{\"seed\": -1, \"units\": \"words\", \"target\": 7, "
       "\"paragraphs\": [\n  [\"One two.\", \"Three.\"],\n  [\"Four <five> "
       "six seven.\"]\n], \"counts\": {\"paragraphs\": 2, \"sentences\": 3, "
       "\"words\": 7}}\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, write(c.options, text))
        << static_cast<int>(c.options.format) << " " << c.options.width;
  }
}

// Pieces that cut a word or a character, blanks at a sentence's ends and
// between its pieces: the same document as the sentence given whole.
TEST_F(DocumentTest, PiecesJoinAsTheWholeSentence) {
  const std::vector<std::string> pieces = {"  ",   " Caf\xC3", "\xA9 <",
                                           "a> ",  "  ",       "1\xE2\x82",
                                           "\xAC", " b ",      "  "};
  std::string whole;
  for (const std::string& piece : pieces) whole += piece;
  for (OutputFormat format : {OutputFormat::Text, OutputFormat::Markdown,
                              OutputFormat::Html, OutputFormat::Json}) {
    for (int16_t width : {0, 8}) {
      DocumentOptions options = {.format = format, .width = width};
      std::string expected = write(options, {{whole}});
      clear_output();
      begin_document(run, options);
      for (const std::string& piece : pieces) add(piece);
      end_sentence(run);
      finish_document(run);
      EXPECT_EQ(expected, output()) << static_cast<int>(format) << " " << width;
    }
  }
  EXPECT_EQ("Caf\xC3\xA9 <a>   1\xE2\x82\xAC b\n",
            write({.format = OutputFormat::Text}, {{whole}}));
}

// A paragraph goes out as it grows: its memory is a block, not the
// paragraph.
TEST_F(DocumentTest, LongParagraphsAreWrittenAsTheyAreMade) {
  const std::string sentence(100, 'x');
  for (OutputFormat format : {OutputFormat::Text, OutputFormat::Markdown,
                              OutputFormat::Html, OutputFormat::Json}) {
    clear_output();
    begin_document(run, {.format = format});
    size_t written = 0;
    while (output().empty() && written < (16u << 20)) {
      add(sentence + " ");
      end_sentence(run);
      written += sentence.size() + 1;
    }
    EXPECT_FALSE(output().empty()) << static_cast<int>(format);
    EXPECT_LE(written, size_t{k_console_pipe_bytes} + (1u << 16));
    finish_document(run);
  }
}

// The seed as SEED= reads it back: the one 32-bit seed that has no decimal
// form SEED= takes is written in hexadecimal.
TEST_F(DocumentTest, JsonSeedAsSeedReadsIt) {
  const struct {
    uint32_t seed;
    const char* shown;
  } cases[] = {{0, "0"},
               {2147483647u, "2147483647"},
               {2147483648u, "\"$80000000\""},
               {2147483649u, "-2147483647"},
               {4294967295u, "-1"}};
  for (const auto& c : cases) {
    std::string json =
        write({.format = OutputFormat::Json, .seed = c.seed}, {});
    EXPECT_EQ(0u, json.find(std::string("{\"seed\": ") + c.shown + ", "))
        << json;
  }
}

// A run that makes no sentence still makes a whole document.
TEST_F(DocumentTest, EmptyDocuments) {
  // A paragraph with nothing but a blank sentence leaves no empty line behind. JSON still writes
  // its frame and its counts of 0, so the result can be parsed.
  EXPECT_EQ("", write({.format = OutputFormat::Text}, {{" "}}));
  EXPECT_EQ(
      "{\"seed\": 0, \"units\": \"lines\", \"target\": 0, \"paragraphs\": [\n"
      "], \"counts\": {\"paragraphs\": 0, \"sentences\": 0, \"words\": 0}}\n",
      write({.format = OutputFormat::Json}, {}));
}

}  // namespace
