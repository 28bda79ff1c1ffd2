// Documents: the run's sentences as plain paragraphs (TEXT), Markdown,
// HTML or JSON instead of the wrapped text. The driver hands over each
// sentence piece by piece and says where a sentence and a paragraph end;
// this module escapes the text for its format and writes the document.
//
// While a document is open, the console (which the paragraph formatter
// still writes into, for its draws) drops what it is given; the document
// is written to the real standard output as it is made, a block at a time,
// so that its memory stays small however long a paragraph grows. Only the
// last words of a wrapped paragraph's line and a sentence's closing blanks
// wait for what follows them.
// State: the options, the sentence so far, the current paragraph's
// sentence count, the totals and the unwritten bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/console_buffer.h"
#include "util/settings.h"

struct Run;

struct DocumentOptions {
  OutputFormat format = OutputFormat::Text;  // not Plain
  bool heading = true;                       // Markdown: "# Babblewright" first
  int16_t width = 0;  // TEXT and Markdown lines wrap at this; 0: never
  uint32_t seed = 0;  // JSON: the seed of the run
  CountUnit units = CountUnit::Lines;  // JSON: what target counted
  int32_t target = 0;
};
// The written document: a plain growing buffer, so that the block copies
// may write past the end.
struct Output {
  std::unique_ptr<char[]> bytes;
  size_t size = 0;
  size_t capacity = 0;
};

// What a run's document keeps.
struct DocumentState {
  DocumentOptions options;
  bool open = false;
  bool wrote_heading = false;
  bool wrapped = false;  // TEXT or Markdown at a width
  // The sentence so far: whether it has shown a byte that is not blank,
  // and the blanks after its last such byte, written only if more text
  // follows them.
  bool sentence_started = false;
  size_t blanks_held = 0;
  // Text that may run on into the next piece (a word or a character cut
  // at a piece's end), and every sentence of a wrapped paragraph: kept,
  // with room behind it, until it can be written whole.
  Output held;
  int32_t paragraph_sentences = 0;
  int32_t paragraphs = 0;
  int32_t sentences = 0;
  int64_t words = 0;
  // A wrapped paragraph's last line: whether it holds a word, and its
  // width in characters so far.
  bool line_open = false;
  int column = 0;
  Output out;        // written, not yet on standard output
  size_t block = 0;  // written out when this full
  void (*add_piece)(Run& run,
                    std::string_view piece) = nullptr;  // of the format
};

// The document a run's settings ask for.
DocumentOptions document_options_of(const Settings& s, uint32_t seed);

// No document open, nothing gathered.
void init_document(Run& run);

// Diverts the console into nothing and starts the document (a page's head,
// Markdown's heading, JSON's opening fields).
void begin_document(Run& run, const DocumentOptions& options);

// Adds bytes to the sentence. REQUIRES: a text that ends in a blank has
// ShortString::k_block readable bytes behind it, as a sentence piece has.
void add_to_sentence(Run& run, std::string_view text);
// The sentence gathered, its leading and trailing blanks dropped, joins the
// current paragraph. False, and nothing added, when it holds only blanks.
bool end_sentence(Run& run);
// Closes the current paragraph. False when it holds no sentence: there is
// then nothing to close.
bool end_document_paragraph(Run& run);
// Closes the last paragraph, writes the document's end, puts the console
// back and writes the document out.
void finish_document(Run& run);

// The escaping of each format, for the tests too. Bytes that are not
// UTF-8 become U+FFFD in HTML, Markdown and JSON, and so do the control
// characters of HTML and Markdown (C0 but the tab, DEL and C1). Markdown
// escapes what would make markup, and a tab that begins a line.
void append_html_escaped(std::string* out, std::string_view text);
void append_json_string(std::string* out, std::string_view text);
void append_markdown_escaped(std::string* out, std::string_view text);
