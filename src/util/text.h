// Stateless helpers on ShortString values and characters: numbers and
// decimal text, alignment, upper-casing and comparing without regard to
// case, blanks and vowels, trimming and parts of a text.
//
// "Blank" for the trimming helpers means the space (32) and the backspace
// (8) only. Upper-casing changes a to z only. None of these fail.
#pragma once

#include <cstdint>
#include <string_view>

#include "util/short_string.h"

// Decimal digits with a leading "-" for negatives; INT32_MIN in full.
ShortString number_to_text(int32_t n);

// Parses exactly: leading spaces, an optional sign, then decimal digits (at
// most 2147483647 in magnitude) or "$" and hexadecimal digits (at most 32
// significant bits, taken as a two's-complement pattern), up to the end of
// the text. Returns false, leaving *value 0, for anything else.
bool parse_number(std::string_view text, int32_t* value);

// parse_number's value, or 0 for an invalid text.
int32_t text_to_number(const ShortString& text);

// Spaces put in front of (or after) text until it is `width` long; a text
// already that long, or a width of 0 or less, leaves it unchanged.
ShortString pad_left(const ShortString& text, int width);
ShortString pad_right(const ShortString& text, int width);

ShortString upper_case(ShortString text);
inline char upper_char(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
// Whether text, upper-cased, equals (starts with) `upper`, which is written
// in capitals: how keywords and directives are recognised in any case.
inline bool equals_upper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (upper_char(text[i]) != upper[i]) return false;
  return true;
}
inline bool starts_with_upper(std::string_view text, std::string_view upper) {
  return text.size() >= upper.size() &&
         equals_upper(text.substr(0, upper.size()), upper);
}
inline bool ends_with_upper(std::string_view text, std::string_view upper) {
  return text.size() >= upper.size() &&
         equals_upper(text.substr(text.size() - upper.size()), upper);
}
// The first letter in capitals: a to z, and the two-byte UTF-8 letters
// from U+00E0 to U+00FE but U+00F7 (the division sign), which become
// U+00C0 to U+00DE. Anything else stays as it is.
void capitalize_in_place(ShortString* text);
void capitalize_in_place(char* text, int length);
inline bool is_blank(char c) { return c == ' ' || c == '\b'; }
// a, e, i, o and u, in either case.
inline bool is_vowel_letter(char c) {
  char lower = static_cast<char>(c | 0x20);  // 'A' to 'a', and no other
  return lower == 'a' || lower == 'e' || lower == 'i' || lower == 'o' ||
         lower == 'u';
}

ShortString spaces(int count);  // count is 0 to 255

ShortString trim(const ShortString& text);
// The text without the blanks at either end.
inline std::string_view trim_view(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && is_blank(text[end - 1])) --end;
  size_t start = 0;
  while (start < end && is_blank(text[start])) ++start;
  return text.substr(start, end - start);
}

// A hash of the bytes for lookup tables (FNV-1a); basis mixes in a further
// value, such as a word's mask.
inline uint32_t text_hash(std::string_view text, uint32_t basis = 0) {
  uint32_t h = 2166136261u ^ basis;
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// The first (last) n characters; all of text when n reaches its length,
// empty when n is 0 or less.
ShortString left_part(const ShortString& text, int n);
ShortString right_part(const ShortString& text, int n);

// `text` as a terminal may show it: every control character (C0, DEL, C1)
// and every byte that begins no valid UTF-8 character written as \xHH, the
// rest as it is; cut to 255 bytes.
ShortString without_controls(std::string_view text);
