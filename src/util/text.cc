/*
 * Turns numbers into text and back, aligns and shortens ShortString values, and rewrites bytes for
 * display. Texts are returned by value; parse_number writes through a pointer instead, and
 * capitalize_in_place edits the caller's own characters. Some helpers rest on others here:
 * text_to_number on parse_number, pad_left on spaces. No state is kept between calls, so their
 * order does not matter.
 */
#include "util/text.h"

#include "util/utf8.h"

ShortString number_to_text(int32_t n) {
  // Filled from the end. Wider than the 11 characters of INT32_MIN: the
  // copy into the text has branches for up to 32 bytes, and g++ under the
  // sanitizers warns of a read past a shorter buffer that no number makes.
  char digits[32];
  int at = sizeof(digits);
  // Work on the unsigned magnitude so that INT32_MIN does not overflow.
  uint32_t magnitude =
      n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  // At least one pass, so 0 gives "0". For -45 the loop stores 5 and then 4, the sign goes in
  // front, and at ends at 29, leaving three characters.
  do {
    digits[--at] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (n < 0) digits[--at] = '-';
  return ShortString(digits + at, sizeof(digits) - at);
}

namespace {

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool parse_number(std::string_view text, int32_t* value) {
  *value = 0;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  uint32_t magnitude = 0;
  if (i < text.size() && text[i] == '$') {
    ++i;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
      int digit = hex_digit_value(text[i]);
      if (digit < 0) return false;
      // Tested before the multiplication: above 0x0FFFFFFF one of the top four bits is set, and
      // another digit would push it out. Leading zeros keep magnitude at 0, so they do not count.
      if (magnitude > 0x0FFFFFFFu) return false;  // a 33rd significant bit
      magnitude = magnitude * 16 + static_cast<uint32_t>(digit);
    }
  } else {
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
      char c = text[i];
      if (c < '0' || c > '9') return false;
      // Checked before it grows, so a long run of digits cannot wrap.
      uint64_t grown = uint64_t{magnitude} * 10 + static_cast<uint32_t>(c - '0');
      if (grown > 2147483647u) return false;
      magnitude = static_cast<uint32_t>(grown);
    }
  }
  // Negated modulo 2^32, so -$1 becomes 0xFFFFFFFF, which is -1. Decimal magnitudes stop at
  // 2147483647, so INT32_MIN is accepted only in hexadecimal, as $80000000.
  if (negative) magnitude = 0u - magnitude;
  *value = static_cast<int32_t>(magnitude);
  return true;
}

int32_t text_to_number(const ShortString& text) {
  int32_t value;
  // The result can be ignored because parse_number zeroes the value before its first test.
  parse_number(text.view(), &value);
  return value;
}

ShortString pad_left(const ShortString& text, int width) {
  if (text.length() >= width) return text;
  ShortString result = spaces(width - text.length());
  result.append(text);
  return result;
}

ShortString pad_right(const ShortString& text, int width) {
  ShortString result = text;
  while (result.length() < width && result.length() < ShortString::k_max_length)
    result.append(' ');
  return result;
}

ShortString upper_case(ShortString text) {
  for (int i = 0; i < text.length(); ++i) text[i] = upper_char(text[i]);
  return text;
}

ShortString spaces(int count) {
  ShortString result;
  if (count <= 0) return result;
  if (count > ShortString::k_max_length) count = ShortString::k_max_length;
  std::memset(result.mutable_data(), ' ', count);
  result.set_length(count);
  return result;
}

ShortString trim(const ShortString& text) {
  return ShortString(trim_view(text.view()));
}

ShortString left_part(const ShortString& text, int n) {
  if (n <= 0) return ShortString();
  if (n >= text.length()) return text;
  return ShortString(text.data(), n);
}

ShortString right_part(const ShortString& text, int n) {
  if (n <= 0) return ShortString();
  if (n >= text.length()) return text;
  return ShortString(text.data() + text.length() - n, n);
}

void capitalize_in_place(ShortString* text) {
  capitalize_in_place(text->mutable_data(), text->length());
}

void capitalize_in_place(char* c, int length) {
  if (length == 0) return;
  // Lead byte C3 covers U+00C0 to U+00FF. The letters changed here have a second byte 0x20 above
  // their capital's, so C3 A9 becomes C3 89 and the length stays the same.
  if (static_cast<unsigned char>(c[0]) == 0xC3 && length >= 2) {
    auto second = static_cast<unsigned char>(c[1]);
    if (second >= 0xA0 && second <= 0xBE && second != 0xB7)
      c[1] = static_cast<char>(second - 0x20);
    return;
  }
  c[0] = upper_char(c[0]);
}

ShortString without_controls(std::string_view text) {
  static constexpr char k_hex[] = "0123456789ABCDEF";
  ShortString shown;
  for (size_t i = 0;
       i < text.size() && shown.length() < ShortString::k_max_length;) {
    auto c = static_cast<unsigned char>(text[i]);
    // A length of 0 marks a byte that begins no valid character. Any other length guarantees that
    // text[i + 1] exists for the C2 test below.
    int length = valid_utf8_length(text.data(), i, text.size());
    // U+0080 to U+009F are C2 80 to C2 9F.
    bool control =
        c < 0x20 || c == 0x7F || length == 0 ||
        (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0);
    if (!control) {
      shown += ShortString(text.substr(i, static_cast<size_t>(length)));
      i += static_cast<size_t>(length);
      continue;
    }
    // An invalid byte is escaped alone, so the byte after it gets its own test. A C1 control takes
    // two escapes: C2 85 becomes \xC2\x85.
    for (int k = 0; k < (length == 0 ? 1 : length); ++k) {
      auto byte = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      const char escape[] = {'\\', 'x', k_hex[byte >> 4], k_hex[byte & 15], 0};
      shown += escape;
    }
    i += static_cast<size_t>(length == 0 ? 1 : length);
  }
  return shown;
}
