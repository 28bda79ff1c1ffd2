// Checks of the raw text of a data file, below what the loaders see: its
// encoding (UTF-16, or bytes that are not UTF-8), and lines that look
// like a comment, a header or a directive but are none. The loaders read
// bytes and never fail on them, so these mistakes would otherwise come out
// as garbled findings or a silently wrong run.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "authoring/finding.h"
#include "platform/data_file.h"
#include "util/encoding.h"
#include "util/short_string.h"

// Where the first byte of text stands that is not part of a UTF-8
// character (overlong forms and surrogates count as not UTF-8), or npos.
size_t first_non_utf8(std::string_view text);

// The raw pass's room: a data-file buffer and a line, too large for the
// stack.
struct TextChecks {
  // Enough of a line for every look at it; the loaders keep 255 bytes.
  static constexpr size_t k_line_bytes = 4096;
  DataFile file;
  char line[k_line_bytes];
};

// Reads the file (path as found on the disk) line by line as the loaders
// count lines and reports: a UTF-16 file as one error, after which nothing
// else in it is looked at (returns false); else each line with bytes that
// are not UTF-8 as a warning (the first few, then how many more). For a
// structure file also an ":END" with template headers after it.
bool check_file_text(TextChecks* scratch, const ShortString& path,
                     bool structure_file, FindingSink sink);

// What a trimmed structure line that the loader stores as a sentence line
// looks like if it is not one: a comment in another style ("#", "//"), a
// header typed with a dash that is not "-" or with a tab before it, a
// comment with a tab before ";". hash_is_variable: whether "#" here is a
// variable the template assigns (then "# ran." is a sentence). Returns
// whether it reported the line.
bool check_line_look(int32_t line, std::string_view text,
                     bool hash_is_variable, FindingSink sink);

// What a sentence line holds that the loader keeps but the author did not
// mean: a tab at its start (printed inside the text), " ; " (a comment
// written after the text is part of it), and, when hash_is_variable, a
// line that starts with "#" and reads as a heading (no closing
// punctuation). Returns whether it reported the comment or the heading.
bool check_line_shape(int32_t line, std::string_view text,
                      bool hash_is_variable, FindingSink sink);

// A word with " ; " in it: a comment written after the word is part of
// it.
void check_word_comment(int32_t line, std::string_view word, FindingSink sink);

// Puts the name and code point of the first character of text that cannot
// be seen (a no-break space, a zero-width space, a control character:
// "a no-break space (U+00A0)"), its column and whether it looks like a
// blank; false when there is none.
bool put_unseen_character(TextBuffer* buffer, std::string_view text,
                          size_t* column, bool* blank_like);

// For a word-file mask token that is not a number: reports it as a comment
// in another style if it is one, the message saying that comments start
// with ";". Returns whether it did.
bool check_comment_style_mask(int32_t line, std::string_view token,
                              FindingSink sink);
