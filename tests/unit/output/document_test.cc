/*
 * Checks the escaping for HTML, JSON and Markdown on single strings, then whole documents in each
 * output format. DocumentTest::write plays the sentence producer: it begins a document, hands over
 * sentences in pieces, ends each sentence and paragraph, and finishes. The text is read back after
 * the finish, because console output is diverted while a document is being made.
 */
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

// Control characters show the difference: HTML replaces a carriage return by U+FFFD, while JSON
// keeps it as an escape. Bytes that are not UTF-8 are replaced one for one, so the three bytes of
// a surrogate give three U+FFFD.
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

// A dot or bracket after a number is escaped only where the number begins the line: "1984." is,
// "dwarfs." and "1.5" are not.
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
    // Several documents are written in one test, and the output of the one before would otherwise
    // stand in front.
    clear_output();
    begin_document(options);
    for (const auto& paragraph : paragraphs) {
      for (const std::string& sentence : paragraph) {
        // The blank goes in as a piece of its own and must not appear at the end of the written
        // sentence.
        add_to_sentence(sentence);
        add_to_sentence(" ");
        console_write("formatter", 9);  // diverted into nothing
        // Ends the sentence gathered so far. One that is only blanks is dropped and not counted.
        end_sentence();
      }
      end_document_paragraph();
    }
    finish_document();
    return output();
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
