// Stateless helpers on ShortString values: numbers and decimal text,
// alignment, upper-casing, trimming and parts of a text.
//
// "Blank" for the trimming helpers means the space (32) and the backspace
// (8) only. Upper-casing changes a to z only. None of these fail.
#pragma once

#include <cstdint>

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
char upper_char(char c);
// The first letter in capitals: a to z, and the two-byte UTF-8 letters
// from U+00E0 to U+00FE but U+00F7 (the division sign), which become
// U+00C0 to U+00DE. Anything else stays as it is.
void capitalize_in_place(ShortString* text);
bool is_blank(char c);

ShortString spaces(int count);  // count is 0 to 255

ShortString trim(const ShortString& text);
// trim without the copy, for lines read into a text of their own.
void trim_in_place(ShortString* text);

// The first (last) n characters; all of text when n reaches its length,
// empty when n is 0 or less.
ShortString left_part(const ShortString& text, int n);
ShortString right_part(const ShortString& text, int n);
