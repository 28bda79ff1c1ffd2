/*
 * Finds what a writer cannot see or easily mistakes in a text file: wrong encodings, invisible
 * characters, text lost after an end mark, and lines that only look like headers, comments or
 * assignments. check_file_text reads the raw bytes of a whole file in one pass, with the caller's
 * scratch space for the file and the current line. The other checks take a single line or word
 * that the caller already holds. Findings go to the sink as they are met; those built in a local
 * Message pass a view that is valid only during that call.
 */
#include "authoring/text_checks.h"

#include <cstring>

#include "platform/data_file.h"
#include "structures/structure_file.h"
#include "util/byte_blocks.h"
#include "util/text.h"
#include "util/utf8.h"

namespace {

constexpr size_t k_line_bytes = TextChecks::k_line_bytes;
// A file in another encoding has such bytes on most lines: the first few
// say what is wrong, the rest are counted.
constexpr int k_encoding_lines_shown = 10;

// One line without its line end, as the loaders end lines (CR, CR LF or a
// lone LF; a Ctrl-Z ends the text). False at the end of the text.
bool read_raw_line(DataFile* file, char* line, size_t* length) {
  *length = 0;
  if (at_text_end(file)) return false;
  for (;;) {
    int c = peek_byte(file);
    // A last line without a line end still counts as a line, even though the text stops here.
    if (ends_text(c)) return true;
    if (c == '\r' || c == '\n') {
      next_byte(file);
      // CR LF is taken as one line end; otherwise each such line would be followed by an empty one
      // and the line numbers would run ahead.
      if (c == '\r' && peek_byte(file) == '\n') next_byte(file);
      return true;
    }
    size_t n = line_text_span(file);
    // Clips to the room left in line, while position below moves by the full n. With room for 10
    // and a span of 30, 10 bytes are copied and 30 passed, so the rest of a long line is skipped
    // and not returned as a line of its own.
    size_t kept = n < k_line_bytes - *length ? n : k_line_bytes - *length;
    std::memcpy(line + *length, file->buffer + file->position, kept);
    *length += kept;
    file->position += n;
  }
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

void put_hex_byte(TextBuffer* buffer, unsigned char c) {
  const char digits[] = "0123456789ABCDEF";
  put_all(buffer, "0x", digits[c >> 4], digits[c & 15]);
}

void report_non_utf8(int32_t line, std::string_view text, size_t at,
                     FindingSink sink) {
  auto c = static_cast<unsigned char>(text[at]);
  Message m;
  put(&m.buffer, "byte ");
  put_hex_byte(&m.buffer, c);
  // The column counts bytes from 1, not characters: a bad byte right after one two-byte character
  // is at column 3.
  put_all(&m.buffer, " at column ", static_cast<int32_t>(at + 1),
          " is not UTF-8");
  // Latin-1 codes equal the first 256 Unicode code points, so two UTF-8 bytes can show the
  // character. 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9, which is "é". From 0x80 to 0x9F
  // Latin-1 has only control characters, so the branch below shows none.
  if (c >= 0xA0) {
    // The character the byte is in Latin-1, written in UTF-8.
    char shown[2] = {static_cast<char>(0xC0 | (c >> 6)),
                     static_cast<char>(0x80 | (c & 0x3F))};
    put_all(&m.buffer, " (\"", std::string_view(shown, 2),
            "\" in Latin-1, ISO 8859-1)");
  } else if (c >= 0x80) {
    put(&m.buffer, " (a Windows-1252 character)");
  }
  put(&m.buffer,
      ": the line is in another encoding and reaches the output as bytes "
      "that are not UTF-8; save the file as UTF-8");
  sink(line, false, std::string_view(m.bytes, m.buffer.used));
}

struct Unseen {
  std::string_view bytes;
  std::string_view name;
  bool blank_like;  // else it shows as nothing at all
};
// Every entry has to begin with a byte of 0xC2 or more, since the searches pass over lower bytes.
// Each entry is one whole character, so none is the start of another and their order does not
// matter.
constexpr Unseen k_unseen[] = {
    {"\xC2\xA0", "a no-break space (U+00A0)", true},
    {"\xC2\xAD", "a soft hyphen (U+00AD)", false},
    {"\xE2\x80\x82", "an en space (U+2002)", true},
    {"\xE2\x80\x83", "an em space (U+2003)", true},
    {"\xE2\x80\x87", "a figure space (U+2007)", true},
    {"\xE2\x80\x89", "a thin space (U+2009)", true},
    {"\xE2\x80\x8A", "a hair space (U+200A)", true},
    {"\xE2\x80\x8B", "a zero-width space (U+200B)", false},
    {"\xE2\x80\x8C", "a zero-width non-joiner (U+200C)", false},
    {"\xE2\x80\x8D", "a zero-width joiner (U+200D)", false},
    {"\xE2\x80\x8E", "a left-to-right mark (U+200E)", false},
    {"\xE2\x80\x8F", "a right-to-left mark (U+200F)", false},
    {"\xE2\x80\xA8", "a line separator (U+2028)", true},
    {"\xE2\x80\xA9", "a paragraph separator (U+2029)", true},
    {"\xE2\x80\xAF", "a narrow no-break space (U+202F)", true},
    {"\xE2\x81\xA0", "a word joiner (U+2060)", false},
    {"\xE3\x80\x80", "an ideographic space (U+3000)", true},
    {"\xEF\xBB\xBF", "a zero-width no-break space (U+FEFF)", false},
};

// A control character other than the tab and the line ends, by code.
bool is_unseen_control(unsigned char c) {
  // The Ctrl-Z is left out because it ends the text and report_ctrl_z tells of it.
  return (c < 32 && c != '\t' && c != '\r' && c != '\n' && c != k_ctrl_z) ||
         c == 127;
}

void put_control_name(TextBuffer* b, unsigned char c) {
  const char digits[] = "0123456789ABCDEF";
  // Two hex digits after "U+00" are enough, as the codes that get here are below 32 or 127: 7
  // gives "(U+0007)".
  put_all(b, c == 0 ? "a NUL byte" : "a control character", " (U+00",
          digits[c >> 4], digits[c & 15], ')');
}

// The text of a data file after a Ctrl-Z: whether it holds anything but
// blanks, and how many of its lines do.
int32_t lines_with_text(const unsigned char* p, const unsigned char* end) {
  int32_t lines = 0;
  bool text = false;
  for (; p < end; ++p) {
    if (*p == '\r' || *p == '\n') {
      // Adds 1 only when the line held text. The LF of a CR LF finds text already false and adds
      // nothing, so "a", an empty line and "b" make 2.
      lines += text;
      text = false;
    } else if (*p > 32 && *p != k_ctrl_z) {
      text = true;
    }
  }
  // Counts a last line that has no line end.
  return lines + text;
}

// Whether text holds a byte that may begin a character that cannot be
// seen; most lines hold none.
bool has_unseen_bytes(std::string_view text) {
  // Eight bytes at a time: a byte from 127 up, or below 32 (a tab too,
  // which the exact look then passes over).
  constexpr uint64_t k_ones = 0x0101010101010101u;
  const char* p = text.data();
  size_t n = text.size(), i = 0;
  bool maybe = false;
  for (; i + 8 <= n && !maybe; i += 8) {
    // Each test sets a byte's high bit: 9 - 32 wraps to 0xE9, and 127 + 1 is 0x80; bytes from 0x80
    // up have it already. Borrows and carries between neighbouring bytes can raise a false alarm
    // but cannot hide a match, and the exact pass below settles false alarms.
    uint64_t block = load_block(p + i);
    uint64_t below_32 = (block - 32 * k_ones) & ~block;
    uint64_t from_127 = block + (128 - 127) * k_ones;
    maybe = ((below_32 | from_127 | block) & k_high_bits) != 0;
  }
  // The bytes left after the last full block matter only when no block was suspicious; otherwise
  // the exact pass reads the whole text anyway.
  if (!maybe) {
    for (; i < n; ++i) {
      auto c = static_cast<unsigned char>(p[i]);
      maybe |= c < 32 || c >= 127;
    }
    if (!maybe) return false;
  }
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    // Bytes from 0x80 to 0xC1 cannot begin a valid UTF-8 character. A true here is still only a
    // maybe, because an ordinary accented letter also starts at 0xC2 or above.
    if (c >= 0xC2 || is_unseen_control(c)) return true;
  }
  return false;
}

// Whether text is blanks with a no-break space among them, then "-" or
// ";".
bool starts_after_no_break_space(std::string_view text) {
  size_t i = 0;
  bool no_break = false;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t') {
      ++i;
    } else if (part_of(text, i).starts_with("\xC2\xA0")) {
      no_break = true;
      i += 2;
    } else {
      break;
    }
  }
  // Without a no-break space the answer is false, so an ordinary indented header or comment does
  // not match.
  return no_break && i < text.size() && (text[i] == '-' || text[i] == ';');
}

void report_unseen(int32_t line, std::string_view text, int* lines,
                   FindingSink sink) {
  Message m;
  size_t column = 0;
  bool blank_like = false;
  // The cheap byte test goes first, so most lines never reach the table. The second call already
  // puts the character's name at the start of the message.
  if (!has_unseen_bytes(text) ||
      !put_unseen_character(&m.buffer, text, &column, &blank_like))
    return;
  // Counts past the limit as well, because check_file_text later tells how many lines were held
  // back.
  if (++*lines > k_encoding_lines_shown) return;
  put_all(&m.buffer, " at column ", static_cast<int32_t>(column),
          blank_like ? " looks like a blank but is none: the program keeps "
                       "it as text; type a plain space"
                     : " cannot be seen, but the program keeps it as text; "
                       "take it out");
  sink(line, false, std::string_view(m.bytes, m.buffer.used));
}

// The Ctrl-Z the text stopped at, when text follows it.
void report_ctrl_z(const DataFile* file, FindingSink sink) {
  const unsigned char* start = file->buffer;
  const unsigned char* at = start + file->position;
  int32_t lost = lines_with_text(at + 1, start + file->end);
  // A Ctrl-Z with nothing but blanks behind it loses no text, so it is passed over in silence.
  if (lost == 0) return;
  int32_t line = 1;
  const unsigned char* line_start = start;
  for (const unsigned char* p = start; p < at; ++p) {
    if (*p == '\n' || (*p == '\r' && !(p + 1 < at && p[1] == '\n'))) {
      ++line;
      line_start = p + 1;
    }
  }
  report(
      sink, line, false, "a Ctrl-Z (byte 0x1A) at column ",
      static_cast<int32_t>(at - line_start + 1), " ends the file here: ", lost,
      lost == 1 ? " line after it is not read" : " lines after it are not read",
      "; take the Ctrl-Z out");
}

}  // namespace

bool put_unseen_character(TextBuffer* b, std::string_view text, size_t* column,
                          bool* blank_like) {
  // Stops at the first match and writes to b only then, so a false return leaves the buffer and
  // both results untouched.
  for (size_t at = 0; at < text.size(); ++at) {
    auto c = static_cast<unsigned char>(text[at]);
    if (is_unseen_control(c)) {
      put_control_name(b, c);
      *column = at + 1;
      *blank_like = false;
      return true;
    }
    // This also steps over the continuation bytes (0x80 to 0xBF) of a character that is not in the
    // table, so a match cannot begin inside another character.
    if (c < 0xC2) continue;
    for (const Unseen& u : k_unseen) {
      if (!part_of(text, at).starts_with(u.bytes)) continue;
      put(b, u.name);
      *column = at + 1;
      *blank_like = u.blank_like;
      return true;
    }
  }
  return false;
}

size_t first_non_utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    // A length of 0 marks an invalid sequence; it has to return at once, as adding it would leave
    // i where it is.
    int length = valid_utf8_length(text.data(), i, text.size());
    if (length == 0) return i;
    i += static_cast<size_t>(length);
  }
  return std::string_view::npos;
}

bool check_file_text(TextChecks* scratch, const ShortString& path,
                     bool structure_file, FindingSink sink) {
  DataFile* file = &scratch->file;
  LoadStatus open_status = open_data_file(file, path);
  // A file that does not load gets no finding here. The result is false for UTF-16 alone, so true
  // means that the other checks may go on, not that nothing was found.
  if (open_status != LoadStatus::Loaded) return true;
  std::string_view head(reinterpret_cast<const char*>(file->buffer),
                        file->end);
  // Guessed before any line is read: the NUL bytes of UTF-16 would otherwise be told as unseen
  // characters, line after line.
  Utf16Guess utf16 = guess_utf16(head);
  if (utf16.utf16) {
    report(sink, 0, true, "the file is UTF-16 (",
           utf16.big_endian ? "big" : "little", "-endian, by ",
           utf16.by_mark ? "its byte-order mark"
                         : "the NUL byte beside each character",
           "), which the program does not read: every line would come out "
           "garbled; save the file as UTF-8 (the other checks wait until "
           "then)");
    return false;
  }
  skip_byte_order_mark(file);
  int32_t line = 0;
  int non_utf8_lines = 0;
  int unseen_lines = 0;
  int32_t end_line = 0;  // the ":END" that stops the loader
  int headers_after = 0;
  int32_t first_header_after = 0;
  size_t length;
  while (read_raw_line(file, scratch->line, &length)) {
    ++line;
    std::string_view text(scratch->line, length);
    // A line without high bytes is plain ASCII and cannot be invalid. A bad position counts as a
    // cut only within the last three kept bytes and on a lead byte: if 100 bytes were kept, 97 to
    // 99 could be a cut, while 96 leaves room for a whole four-byte character and is a real error.
    size_t bad = has_high_byte(text.data(), text.size())
                     ? first_non_utf8(text)
                     : std::string_view::npos;
    // A character cut at the end of the kept text is no fault of the file.
    bool cut_here =
        bad != std::string_view::npos && length == k_line_bytes &&
        bad + 4 > length &&
        utf8_sequence_length(static_cast<unsigned char>(text[bad])) > 1;
    // The counter moves only for real errors and runs on past the limit: with 14 such lines, 10
    // are shown and the closing finding tells of 4 more.
    if (bad != std::string_view::npos && !cut_here &&
        ++non_utf8_lines <= k_encoding_lines_shown)
      report_non_utf8(line, text, bad, sink);
    // A header or comment after a no-break space is told as such.
    if (!structure_file || !starts_after_no_break_space(text))
      report_unseen(line, text, &unseen_lines, sink);
    // What follows is about headers and ":END", which only a structure file has.
    if (!structure_file) continue;
    std::string_view t = trimmed(text);
    if (end_line > 0 && !t.empty() && t[0] == '-') {
      // The old count is tested, so the line number is kept for the first header only.
      if (headers_after++ == 0) first_header_after = line;
    }
    // Only the first ":END" is kept, because that one stops the loader.
    if (end_line == 0 && equals_upper(t, ":END")) end_line = line;
  }
  // Bytes left after the loop mean that the text ended at a Ctrl-Z and not at the end of the file.
  if (file->position < file->end) report_ctrl_z(file, sink);
  if (unseen_lines > k_encoding_lines_shown)
    report(sink, 0, false, unseen_lines - k_encoding_lines_shown,
           " more lines hold characters that cannot be seen");
  if (non_utf8_lines > k_encoding_lines_shown)
    report(sink, 0, false, non_utf8_lines - k_encoding_lines_shown,
           " more lines hold bytes that are not UTF-8; save the file as "
           "UTF-8");
  // headers_after grows only once end_line is set, so this finding always has a real line to point
  // at.
  if (headers_after > 0)
    report(sink, end_line, false,
           ":END ends the reading here: the ", headers_after,
           headers_after == 1 ? " template after it (from line "
                              : " templates after it (from line ",
           first_header_after,
           ") are not read; remove the line to use them");
  return true;
}

bool check_line_look(int32_t line, std::string_view text,
                     bool hash_is_variable, FindingSink sink) {
  struct Dash {
    std::string_view bytes;
    std::string_view name;
  };
  static constexpr Dash k_dashes[] = {
      {"\xE2\x80\x93", "an en dash (U+2013)"},
      {"\xE2\x80\x94", "an em dash (U+2014)"},
      {"\xE2\x88\x92", "a minus sign (U+2212)"},
      {"\xE2\x80\x90", "a hyphen (U+2010)"},
      {"\xE2\x80\x91", "a non-breaking hyphen (U+2011)"},
      {"\xE2\x80\x92", "a figure dash (U+2012)"},
      {"\xE2\x80\x95", "a horizontal bar (U+2015)"},
      {"\xEF\xBC\x8D", "a fullwidth hyphen-minus (U+FF0D)"},
      {"\xC2\xAD", "a soft hyphen (U+00AD)"},
  };
  // Each test in this function returns after its finding, so a line gets one explanation at most
  // and the order of the tests decides which.
  for (const Dash& d : k_dashes) {
    if (!text.starts_with(d.bytes)) continue;
    report(sink, line, true, Quoted{text}, " starts with ", d.name,
           ", not \"-\", so it is no template header but a sentence line; a "
           "header starts with \"-\" (word processors turn it into dashes)");
    return true;
  }
  // What stands before the first character the loader does not trim.
  size_t i = 0;
  bool tab = false;
  for (;;) {
    if (i < text.size() && (text[i] == '\t' || is_blank(text[i]))) {
      tab |= text[i] == '\t';
      ++i;
    } else if (part_of(text, i).starts_with("\xC2\xA0")) {
      i += 2;
    } else {
      break;
    }
  }
  // The loader has already dropped leading spaces, so a run found here holds a tab or a no-break
  // space; with both, the tab is named. Blanks before any other character are not this check's
  // concern.
  if (i > 0 && i < text.size() && (text[i] == '-' || text[i] == ';')) {
    bool header = text[i] == '-';
    report(sink, line, true, "the line starts with ",
           tab ? "a tab" : "a no-break space", " before \"", text[i],
           "\", so it is no ", header ? "template header" : "comment",
           " but a sentence line; only spaces may stand before the \"",
           text[i], "\"");
    return true;
  }
  // An assignment without its colon is printed as it stands.
  if (text.size() > 2 && is_variable_char(text[0]) && text[1] == '=') {
    // "@=NOUN" is told to become ":@=NOUN". This test comes before the one for "#", so "#=NOUN" is
    // explained as an assignment and not as a comment.
    report(sink, line, true, Quoted{text},
           " is no assignment but a sentence line: an assignment starts with "
           "\":\" (\":",
           text[0], "=", part_of(text, 2), "\")");
    return true;
  }
  // Marks of a heading in other formats.
  for (std::string_view mark : {"=", "_", "+", "~", ">", "\xE2\x80\xA2"}) {
    // "*" and "#" are not in the list because they are variable characters, which a sentence line
    // may well start with.
    if (!text.starts_with(mark)) continue;
    report(sink, line, false, Quoted{text}, " starts with ", Quoted{mark},
           ", so it is a sentence line and printed; a template header starts "
           "with \"-\" and a comment with \";\"");
    return true;
  }
  bool slashes = text.starts_with("//");
  // "//" is told in any case, but "#" only when the template has no such variable; with one,
  // check_line_shape judges the line by its wording.
  if (slashes || (text.starts_with("#") && !hash_is_variable)) {
    report(sink, line, true, Quoted{text},
           " is no comment: comments start with \";\"; this is a sentence "
           "line",
           slashes ? ", printed as it stands"
                   : ", and its \"#\" is a variable that no assignment fills");
    return true;
  }
  return false;
}

namespace {

// Where " ;" stands in text, a ";" after a blank, or npos.
size_t comment_after_text(std::string_view text) {
  for (size_t at = text.find(" ;"); at != std::string_view::npos;
       at = text.find(" ;", at + 1))
    if (at > 0 && text[at - 1] != ' ') return at + 1;
  return std::string_view::npos;
}

bool ends_as_sentence(std::string_view text) {
  if (text.empty()) return false;
  char c = text.back();
  // Only the last byte is looked at. Any byte from 0x80 up passes, since a closing typographic
  // quote ends in one and a guess should not produce a finding.
  return c == '.' || c == '!' || c == '?' || c == '"' || c == '\'' ||
         c == ')' || c == ':' || c == ',' || c == ';' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// The words of a heading about the file itself: "# weekend templates".
bool names_a_part_of_the_file(std::string_view text) {
  // Looks for the words anywhere in the text, so plurals such as "sections" match too.
  ShortString upper = upper_case(ShortString(text));
  for (std::string_view word :
       {"TEMPLATE", "SECTION", "HEADING", "COMMENT", "TODO", "SENTENCES"})
    if (upper.view().find(word) != std::string_view::npos) return true;
  return false;
}

}  // namespace

bool check_line_shape(int32_t line, std::string_view text,
                      bool hash_is_variable, FindingSink sink) {
  bool told = false;
  // Unlike check_line_look, this function goes on after a finding, so a line can get more than
  // one. The tab leaves told false; only the two findings below make the result true.
  if (text.starts_with("\t"))
    report(sink, line, false,
           "the line starts with a tab, which the loader keeps: it is "
           "printed inside the text; take it out (spaces before a line are "
           "dropped)");
  if (size_t at = comment_after_text(text); at != std::string_view::npos) {
    told = true;
    report(sink, line, false, Quoted{part_of(text, at)},
           " is part of the sentence line and printed with it: a comment is "
           "a line of its own that starts with \";\"");
  }
  // "# runs home." ends as a sentence and passes. "# Greetings" has no closing mark and is told,
  // and so is "# Old templates." because of its word.
  if (hash_is_variable && text.starts_with("#") &&
      (!ends_as_sentence(text) || names_a_part_of_the_file(text))) {
    told = true;
    report(sink, line, false, Quoted{text},
           " reads as a heading, but it is a sentence line: its \"#\" is the "
           "template's variable and the line is printed; a comment starts "
           "with \";\"");
  }
  return told;
}

void check_word_comment(int32_t line, std::string_view word, FindingSink sink) {
  // A ";" inside a word, as in "a;b", has no blank before it and passes.
  size_t at = comment_after_text(word);
  if (at == std::string_view::npos) return;
  report(sink, line, false, Quoted{part_of(word, at)}, " is part of the word ",
         Quoted{word},
         ": a word file has no comment after a word; a comment is a line of "
         "its own that starts with \";\"");
}

bool check_comment_style_mask(int32_t line, std::string_view token,
                              FindingSink sink) {
  // Only the very start of the token counts. The result tells the caller whether the token was
  // explained here.
  std::string_view mark = token.starts_with("//") ? "//"
                          : token.starts_with("#") ? "#"
                                                   : std::string_view();
  if (mark.empty()) return false;
  report(sink, line, true, "a line starting with \"", mark,
         "\" is no comment: comments start with \";\" (the run would stop "
         "with error 106)");
  return true;
}
