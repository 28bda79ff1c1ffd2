// UTF-8 in texts that are bytes: whether a text is UTF-8 with characters
// of several bytes, how many characters it holds, and where a cut at a
// byte limit may fall without splitting a character.
//
// Text that is not valid UTF-8 (Latin-1, say) is left to the byte rules:
// a byte is a character, and a cut falls where the limit says.
#pragma once

#include <cstddef>
#include <cstdint>

#include "util/byte_blocks.h"

inline bool is_continuation_byte(unsigned char c) { return (c & 0xC0) == 0x80; }

// The number of bytes of the character a byte begins: 1 for ASCII, 2 to 4
// for a lead byte, 0 for a byte that begins no character.
inline int utf8_sequence_length(unsigned char c) {
  if (c < 0x80) return 1;
  if (c < 0xC2) return 0;
  if (c < 0xE0) return 2;
  if (c < 0xF0) return 3;
  if (c < 0xF5) return 4;
  return 0;
}

// Whether any byte of text[0, n) is 128 or more, eight at a time.
inline bool has_high_byte(const char* text, size_t n) {
  uint64_t any = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) any |= load_block(text + i);
  for (; i < n; ++i) any |= static_cast<unsigned char>(text[i]);
  return (any & k_high_bits) != 0;
}

// The length of the valid UTF-8 character at text[i] within text[0, n)
// (no overlong form, no surrogate, nothing past U+10FFFF), or 0 when the
// bytes there are none. REQUIRES: i < n.
inline int valid_utf8_length(const char* text, size_t i, size_t n) {
  auto c = static_cast<unsigned char>(text[i]);
  int length = utf8_sequence_length(c);
  if (length <= 1) return length;
  if (i + static_cast<size_t>(length) > n) return 0;
  auto second = static_cast<unsigned char>(text[i + 1]);
  // The lead bytes whose second byte has a narrower range.
  unsigned char low = c == 0xE0 ? 0xA0 : (c == 0xF0 ? 0x90 : 0x80);
  unsigned char high = c == 0xED ? 0x9F : (c == 0xF4 ? 0x8F : 0xBF);
  if (second < low || second > high) return 0;
  for (int k = 2; k < length; ++k)
    if (!is_continuation_byte(static_cast<unsigned char>(text[i + k])))
      return 0;
  return length;
}

// True when text[0, n) is valid UTF-8 and holds at least one character of
// several bytes.
inline bool is_multibyte_utf8(const char* text, size_t n) {
  bool multibyte = false;
  for (size_t i = 0; i < n;) {
    int length = valid_utf8_length(text, i, n);
    if (length == 0) return false;
    multibyte |= length > 1;
    i += static_cast<size_t>(length);
  }
  return multibyte;
}

// The characters of valid UTF-8: every byte that does not continue one.
inline int utf8_character_count(const char* text, int n) {
  int count = 0;
  for (int i = 0; i < n; ++i)
    count += !is_continuation_byte(static_cast<unsigned char>(text[i]));
  return count;
}

// Where text[0, length) cut to its first `limit` bytes ends: `limit`, or,
// when the cut falls inside a UTF-8 character (a lead byte before it, the
// byte at it and those between continuing that character), the start of
// that character.
inline int whole_character_limit(const char* text, int limit, int length) {
  if (limit <= 0 || limit >= length ||
      !is_continuation_byte(static_cast<unsigned char>(text[limit])))
    return limit;
  int lead = limit - 1;
  while (lead > limit - 4 && lead > 0 &&
         is_continuation_byte(static_cast<unsigned char>(text[lead])))
    --lead;
  int n = utf8_sequence_length(static_cast<unsigned char>(text[lead]));
  if (n < 2 || lead + n <= limit) return limit;
  int end = lead + n < length ? lead + n : length;
  for (int i = lead + 1; i < end; ++i)
    if (!is_continuation_byte(static_cast<unsigned char>(text[i])))
      return limit;
  return lead;
}
